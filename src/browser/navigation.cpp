/*
 * Keeps the browser's history list and looks for the lab directory. History holds a fixed entry 0
 * followed by paths. open_link and back append to the list and trim it to HISTORY_LIMIT, while
 * select and forward only move the selection. lab_directory_candidates lists places in priority
 * order, and find_lab_directory returns the first one holding a non-empty zvkindex.htm.
 */
#include "browser/navigation.h"

#include "platform/app_paths.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStorageInfo>

namespace zvk {

History::History() : entries_{QStringLiteral("Exit the History List")} {}

// Trimming removes entry 1, the oldest path, and never entry 0. A 31-entry list that gets a 32nd
// is cut back to 31, so at most 30 paths remain.
void History::drop_oldest_when_full() {
  if (entries_.size() < HISTORY_LIMIT) return;
  entries_.removeAt(1);
  // Removing an entry below the selection moves the selection with its entry and
  // loads nothing.
  if (selected_ > 1) --selected_;
}

QString History::open_link(const QString& path) {
  entries_.append(path);
  selected_ = static_cast<int>(entries_.size()) - 1;
  drop_oldest_when_full();
  return entries_.at(selected_);
}

QString History::select(int i) {
  if (i < 0 || i >= entries_.size()) return QString();
  selected_ = i;
  return i == 0 ? QString() : entries_.at(i);
}

// Example: with [Exit, a, b] and b selected, back loads a, appends it to give [Exit, a, b, a], and
// leaves entry 1 selected.
QString History::back() {
  if (selected_ < 2) return QString();
  const QString loaded = select(selected_ - 1);
  entries_.append(loaded);
  drop_oldest_when_full();
  return loaded;
}

QString History::forward() {
  // forward never appends, and at the last entry it returns "" without moving.
  if (selected_ >= entries_.size() - 1) return QString();
  return select(selected_ + 1);
}

QString with_separator(const QString& dir) {
  // An empty directory stays "" and does not become "/".
  if (dir.isEmpty() || dir.endsWith(QLatin1Char('/')) || dir.endsWith(QLatin1Char('\\'))) return dir;
  return dir + QLatin1Char('/');
}

QString find_lab_directory(const QStringList& candidates) {
  for (const QString& dir : candidates) {
    if (dir.isEmpty()) continue;
    // The normalized path is only used for the test. The candidate is returned as given, with a
    // separator added. An index file of zero length does not count.
    const QFileInfo index(normalize_path(with_separator(dir)) + QStringLiteral("zvkindex.htm"));
    if (index.isFile() && index.size() > 0) return with_separator(dir);
  }
  return QString();
}

QStringList lab_directory_candidates(const QString& configured) {
  QStringList out;
  if (!configured.isEmpty()) out << with_separator(normalize_path(configured));
  const QString exe = executable_dir();
  out << with_separator(QDir::cleanPath(exe + QStringLiteral("/../share/zelvan-kinetics/lab")));
  out << with_separator(exe + QStringLiteral("/lab"));
  out << with_separator(QDir::homePath() + QStringLiteral("/zvk"));
  for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
    if (!volume.isValid() || !volume.isReady()) continue;
    out << with_separator(QDir(volume.rootPath()).filePath(QStringLiteral("zvk")));
  }
  // removeDuplicates keeps the first copy of each exact string, so the priority order holds.
  out.removeDuplicates();
  return out;
}

}  // namespace zvk
