// Numbered still images read as one video through FFmpeg's image sequence demuxer:
// every image one frame, in order from the first number, stepping both ways.
#include "platform/ffmpeg_common.h"
#include "platform/ffmpeg_decoder.h"

#include "support/test_support.h"

#include <QDir>
#include <QImage>
#include <gtest/gtest.h>

namespace zvk {
namespace {

// The three paths cover a number padded to three digits, a first number of zero with an upper-case
// extension, and a literal percent sign, which the pattern must double so that the printf-style
// pattern keeps it as text.
TEST(ImageSequence, PatternOfANumberedImage) {
  const struct {
    const char* path;
    const char* pattern;
    long first;
  } cases[] = {
      {"/a/clip007.jpg", "/a/clip%03d.jpg", 7},
      {"/a.b/Cups_00.PNG", "/a.b/Cups_%02d.PNG", 0},
      {"100%_12.jpeg", "100%%_%02d.jpeg", 12},
  };
  for (const auto& c : cases) {
    const auto seq = image_sequence_of(c.path);
    ASSERT_TRUE(seq) << c.path;
    EXPECT_EQ(seq->pattern, c.pattern);
    EXPECT_EQ(seq->first, c.first);
  }
  // No digits before the extension, a non-image extension, digits only in a directory name, and no
  // extension at all each give no sequence.
  for (const char* no : {"/a/clip.jpg", "/a/clip7.avi", "/a7.d/clip.png", "/a/7"}) EXPECT_FALSE(image_sequence_of(no)) << no;
}

TEST(ImageSequence, NumberedImagesAreFramesInOrder) {
  for (const char* ext : {"png", "jpg"}) {
    SCOPED_TRACE(ext);
    const QString dir = test::scratch_dir();
    // Each image is one flat grey, so the centre pixel tells which file a frame came from.
    const int greys[] = {20, 70, 120, 170, 220};
    for (int i = 0; i < 5; ++i) {
      QImage img(64, 48, QImage::Format_RGB32);
      img.fill(qRgb(greys[i], greys[i], greys[i]));
      // Files drop007 to drop011, so the sequence starts at 7.
      ASSERT_TRUE(img.save(QDir(dir).filePath(QStringLiteral("drop%1.%2").arg(7 + i, 3, 10, QLatin1Char('0')).arg(QLatin1String(ext)))));
    }
    const auto d = FfmpegDecoder::open(QDir(dir).filePath(QStringLiteral("drop007.%1").arg(QLatin1String(ext))).toStdString(),
                                       FfmpegDecoder::Container::any, 16u << 20);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->frame_count(), 5);
    EXPECT_EQ(d->display_size(), QSize(64, 48));
    // Seeks jump forward, back and to both ends; the tolerance of 4 allows for JPEG loss.
    for (const int frame : {0, 3, 4, 1, 2, 0, 4}) {
      ASSERT_TRUE(d->seek(frame));
      const QImage img = d->current_image();
      EXPECT_NEAR(qGray(img.pixel(32, 24)), greys[frame], 4) << frame;
    }
  }
}

}  // namespace
}  // namespace zvk
