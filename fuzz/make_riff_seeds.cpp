// Writes the binary seed files of fuzz_riff_chunk into the folder given: small RIFF
// files with and without our chunk, a foreign "LIST" chunk, an odd-sized chunk and a
// non-RIFF file.
#include "files/avi_chunk.h"
#include "support/riff_bytes.h"

#include <QDir>
#include <QFile>
#include <cstdio>

using namespace zvk;

using test::chunk;
using test::riff_avi;

// Takes exactly one argument, the output folder; any other count prints the usage line and exits
// with 2, which keeps it apart from the 1 of a failed write.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_riff_seeds DIR\n");
    return 2;
  }
  const QDir dir(QString::fromLocal8Bit(argv[1]));
  // The result of mkpath is not checked, so a folder that cannot be made shows up as the first
  // failed open and exit code 1.
  QDir().mkpath(dir.path());
  ExperimentParams p;
  p.frame_step = 2;
  p.max_frame = 40;
  // The shared chunk that the seeds append: a "LIST" chunk whose payload is "JUNK" followed by
  // only the first 80 bytes of the encoded record of these parameters.
  const QByteArray ours = chunk("LIST", QByteArray("JUNK") + encode_avi_record(make_avi_record(p)).left(80));
  // A small RIFF AVI: an "hdrl" list with a 56-byte "avih" chunk, then a "movi" list with one
  // 64-byte "00dc" chunk.
  const QByteArray video = riff_avi(chunk("LIST", QByteArray("hdrl") + chunk("avih", QByteArray(56, 'h'))) +
                                chunk("LIST", QByteArray("movi") + chunk("00dc", QByteArray(64, 'f'))));
  // "odd_then_ours" puts a 5-byte chunk before ours, and "cut_record" keeps only the first 40
  // bytes of ours.
  const std::pair<const char*, QByteArray> seeds[] = {
      {"plain.avi", video},
      {"with_chunk.avi", video + ours},
      {"foreign_list.avi", video + chunk("LIST", QByteArray("INFOISFT") + QByteArray(10, 'x'))},
      {"odd_then_ours.avi", video + chunk("JUNK", QByteArray(5, 'o')) + ours},
      {"buried.avi", video + ours + chunk("JUNK", QByteArray(100, 'z'))},
      {"cut_record.avi", video + ours.left(40)},
      {"mp4_with_chunk.mp4", QByteArray("\0\0\0\x18" "ftypisom", 12) + QByteArray(64, 'm') + ours},
      {"minimal.avi", riff_avi(QByteArray())},
  };
  for (const auto& [name, bytes] : seeds) {
    QFile f(dir.filePath(QString::fromLatin1(name)));
    // A file that cannot be opened or is written short stops the run with 1; the files already
    // written stay.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) return 1;
  }
  return 0;
}
