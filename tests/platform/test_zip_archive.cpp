// Unpacking zip archives: a good one in full, and every bad one refused before or
// while writing with nothing left behind and nothing written outside the folder.
#include "platform/zip_archive.h"

#include "support/scratch_files.h"
#include "support/test_support.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <gtest/gtest.h>
#include <zip.h>

namespace zvk {
namespace {

using Entries = std::vector<std::pair<const char*, QByteArray>>;

// A zip at `path` holding `entries` as given (names unchecked, as a hostile archive
// may have them).
QString make_zip(const QString& path, const Entries& entries) {
  int code = 0;
  zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  EXPECT_NE(z, nullptr);
  for (const auto& [name, bytes] : entries) {
    // libzip reads the bytes when the archive is closed: `entries` outlives that.
    if (std::string(name).back() == '/') {
      zip_dir_add(z, name, ZIP_FL_ENC_UTF_8);
      continue;
    }
    zip_source_t* src = zip_source_buffer(z, bytes.constData(), zip_uint64_t(bytes.size()), 0);
    EXPECT_GE(zip_file_add(z, name, src, ZIP_FL_ENC_UTF_8), 0) << name;
  }
  EXPECT_EQ(zip_close(z), 0);
  return path;
}

QStringList files_under(const QString& folder) {
  QStringList out;
  for (QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
    out << QDir(folder).relativeFilePath(it.next());
  out.sort();
  return out;
}

TEST(ZipArchive, GoodArchiveUnpacksInFull) {
  const QString dir = test::scratch_dir();
  const QString zip = make_zip(dir + "/good.trz", {{"lab/", {}}, {"lab/run.trk", "<xml/>"}, {"lab/videos/v.bin", QByteArray(5000, 'v')}});
  const ZipUnpackResult r = unpack_zip(zip, dir + "/out");
  ASSERT_TRUE(r) << r.error.toStdString();
  EXPECT_EQ(files_under(dir + "/out"), QStringList({"lab/run.trk", "lab/videos/v.bin"}));
  EXPECT_EQ(test::read_bytes(dir + "/out/lab/videos/v.bin"), QByteArray(5000, 'v'));
}

TEST(ZipArchive, BadArchivesWriteNothing) {
  const QByteArray big(4000, 'x');
  const QString dir = test::scratch_dir();
  const QString good = make_zip(dir + "/whole.zip", {{"a.trk", "<xml/>"}, {"b.bin", QByteArray(3000, 'b')}});
  const QByteArray whole = test::read_bytes(good);
  const struct {
    const char* name;
    Entries entries;
    const char* error_has;
  } cases[] = {
      {"up", {{"a.trk", "1"}, {"../evil.txt", "boo"}}, "outside its folder"},
      {"deep", {{"x/../../evil.txt", "boo"}}, "outside its folder"},
      {"absolute", {{"/tmp/evil.txt", "boo"}}, "outside its folder"},
      {"backslash", {{"x\\..\\..\\evil.txt", "boo"}}, "outside its folder"},
      {"drive", {{"C:/evil.txt", "boo"}}, "outside its folder"},
      {"bomb", {{"a.trk", "1"}, {"b.bin", big}, {"c.bin", big}}, "expands to more than"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString folder = dir + "/" + c.name;
    const ZipUnpackResult r = unpack_zip(make_zip(dir + "/" + c.name + ".zip", c.entries), folder, 6000);
    EXPECT_FALSE(r);
    EXPECT_TRUE(r.error.contains(QLatin1String(c.error_has))) << r.error.toStdString();
    EXPECT_TRUE(files_under(folder).isEmpty());
  }
  EXPECT_FALSE(QFile::exists(dir + "/evil.txt"));
  EXPECT_FALSE(QFile::exists(QDir(dir).filePath("../evil.txt")));

  // Cut short: refused as damaged.
  const QString cut = dir + "/cut.zip";
  test::write_bytes(cut, whole.left(whole.size() - 30));
  const ZipUnpackResult r = unpack_zip(cut, dir + "/cut");
  EXPECT_FALSE(r);
  EXPECT_TRUE(files_under(dir + "/cut").isEmpty());

  // A file already there: kept as it was, and what was unpacked before it removed.
  QDir().mkpath(dir + "/taken");
  test::write_bytes(dir + "/taken/b.bin", "mine");
  const ZipUnpackResult taken = unpack_zip(good, dir + "/taken");
  EXPECT_FALSE(taken);
  EXPECT_TRUE(taken.error.contains(QLatin1String("nothing is overwritten")));
  EXPECT_EQ(files_under(dir + "/taken"), QStringList({"b.bin"}));
  EXPECT_EQ(test::read_bytes(dir + "/taken/b.bin"), "mine");
}

}  // namespace
}  // namespace zvk
