/*
 * Extracts a zip archive into a folder with libzip, in two passes. The first pass reads every
 * entry's metadata and refuses bad names, too many entries or too large a total before any file
 * exists; the second creates folders and files and copies each entry's bytes. Each file created is
 * listed in the result, and any later failure removes those files again through the undo step.
 * Each failure ends as one line of text in the result's error.
 */
#include "platform/zip_archive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <memory>
#include <zip.h>

namespace zvk {

namespace {

struct ZipCloser {
  // zip_discard closes the archive without saving anything back.
  void operator()(zip_t* z) const { zip_discard(z); }
};
struct EntryCloser {
  void operator()(zip_file_t* f) const { zip_fclose(f); }
};

// The entry count is capped before any entry is read.
constexpr zip_int64_t max_entries = 10000;

// The entry's name as a relative path inside the folder, or empty when it would leave
// it or name nothing. Both "/" and "\" separate.
QString safe_name(const QString& raw) {
  QString name = raw;
  name.replace(QLatin1Char('\\'), QLatin1Char('/'));
  // After backslashes become '/', a leading '/' refuses root paths, and ':' as the second
  // character refuses drive paths such as "C:x".
  if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || (name.size() >= 2 && name[1] == QLatin1Char(':')))
    return {};
  // A trailing '/' marks a folder entry; it is removed for the part check and put back, so "a/b/"
  // stays "a/b/" while "a//" leaves an empty part and is refused.
  const bool folder = name.endsWith(QLatin1Char('/'));
  if (folder) name.chop(1);
  const QStringList parts = name.split(QLatin1Char('/'));
  for (const QString& p : parts)
    if (p.isEmpty() || p == QLatin1String("..") || p == QLatin1String(".") || p.contains(QChar(0))) return {};
  return folder ? name + QLatin1Char('/') : name;
}

QString zip_error_text(int code) {
  zip_error_t e;
  // A libzip error is built from the zip_open code only to get its text, and zip_error_fini
  // releases it.
  zip_error_init_with_code(&e, code);
  const QString text = QString::fromUtf8(zip_error_strerror(&e));
  zip_error_fini(&e);
  return text;
}

}  // namespace

ZipUnpackResult unpack_zip(const QString& zip_path, const QString& folder, qint64 limit) {
  ZipUnpackResult out;
  auto fail = [&](const QString& why) {
    out.error = why;
    return out;
  };
  int code = 0;
  // ZIP_CHECKCONS adds consistency checks when the archive is opened; on failure, code receives
  // the libzip error.
  std::unique_ptr<zip_t, ZipCloser> z(zip_open(QFile::encodeName(zip_path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code));
  if (!z) return fail(QStringLiteral("the archive is damaged or not a zip (%1)").arg(zip_error_text(code)));
  const zip_int64_t n = zip_get_num_entries(z.get(), 0);
  if (n < 0 || n > max_entries) return fail(QStringLiteral("the archive has more than %1 entries").arg(max_entries));

  struct Entry {
    zip_uint64_t index;
    QString name;
    zip_uint64_t size;
  };
  std::vector<Entry> entries;
  qint64 total = 0;
  for (zip_int64_t i = 0; i < n; ++i) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(z.get(), zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME) || !(st.valid & ZIP_STAT_SIZE))
      return fail(QStringLiteral("entry %1 of the archive cannot be read").arg(i));
    const QString raw = QString::fromUtf8(st.name);
    const QString name = safe_name(raw);
    if (name.isEmpty()) return fail(QStringLiteral("the archive names a file outside its folder: \"%1\"").arg(raw));
    // A stated size above the limit is refused on its own before the running total is added up;
    // with 1 GB, two 600 MB entries each pass, but the 1.2 GB total is refused.
    if (st.size > zip_uint64_t(limit) || (total += qint64(st.size)) > limit)
      return fail(QStringLiteral("the archive expands to more than %1 MB").arg(limit >> 20));
    entries.push_back({zip_uint64_t(i), name, st.size});
  }

  const QDir root(folder);
  if (!root.exists() && !QDir().mkpath(folder)) return fail(QStringLiteral("the folder %1 cannot be made").arg(folder));
  // base ends in '/', so the prefix test below cannot accept a sibling folder such as "out2" for
  // "out".
  const QString base = QDir::cleanPath(root.absolutePath()) + QLatin1Char('/');
  // undo removes only the files this call created, as listed in out.files; folders it made remain.
  auto undo = [&] {
    for (const QString& f : out.files) QFile::remove(base + f);
  };
  std::vector<char> buffer(1 << 16);
  for (const Entry& e : entries) {
    // cleanPath resolves the joined path, so the prefix check compares real locations.
    const QString target = QDir::cleanPath(base + e.name);
    if (!target.startsWith(base)) {
      undo();
      return fail(QStringLiteral("the archive names a file outside its folder: \"%1\"").arg(e.name));
    }
    if (e.name.endsWith(QLatin1Char('/'))) {
      // A folder entry only creates its folder; the result is not checked, and the folder is not
      // added to out.files.
      QDir().mkpath(target);
      continue;
    }
    if (!QDir().mkpath(QFileInfo(target).absolutePath())) {
      undo();
      return fail(QStringLiteral("the folder of \"%1\" cannot be made").arg(e.name));
    }
    QFile file(target);
    // NewOnly makes the open fail if a file appears between the exists check and the open, so no
    // existing file is truncated.
    if (QFileInfo::exists(target) || !file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
      undo();
      return fail(QStringLiteral("\"%1\" is already there or cannot be written (nothing is overwritten)").arg(e.name));
    }
    // The name is listed as soon as the file exists, so undo removes it even when reading the
    // entry fails afterwards.
    out.files << e.name;
    std::unique_ptr<zip_file_t, EntryCloser> in(zip_fopen_index(z.get(), e.index, 0));
    if (!in) {
      undo();
      return fail(QStringLiteral("\"%1\" cannot be read from the archive").arg(e.name));
    }
    zip_uint64_t written = 0;
    for (;;) {
      const zip_int64_t got = zip_fread(in.get(), buffer.data(), buffer.size());
      if (got < 0) {
        undo();
        return fail(QStringLiteral("\"%1\" is damaged in the archive").arg(e.name));
      }
      if (got == 0) break;
      written += zip_uint64_t(got);
      // The count is checked before each chunk is written, so bytes past the stated size are never
      // written.
      if (written > e.size || file.write(buffer.data(), got) != got) {
        undo();
        return fail(written > e.size ? QStringLiteral("\"%1\" expands beyond its stated size").arg(e.name)
                                     : QStringLiteral("\"%1\" cannot be written (%2)").arg(e.name, file.errorString()));
      }
    }
    // A short entry is refused too, e.g. 100 bytes read for a stated size of 120.
    if (written != e.size) {
      undo();
      return fail(QStringLiteral("\"%1\" is cut short in the archive").arg(e.name));
    }
  }
  // On success out.error is empty, so the result tests true.
  return out;
}

}  // namespace zvk
