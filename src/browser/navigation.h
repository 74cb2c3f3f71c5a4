// The browser's history list and the search for the lab directory: plain records and
// functions, so the rules are checked without a window.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace zvk {

inline constexpr int HISTORY_LIMIT = 32;  // entries, "Exit the History List" included

// `List1`: entry 0 is always "Exit the History List"; entries 1 upward are document
// paths, oldest first, at most 30 of them. The selected entry is the one shown.
class History {
 public:
  History();
  const QStringList& entries() const { return entries_; }
  int selected() const { return selected_; }
  // Appends `path`, drops the oldest path when the list reaches 32 entries and
  // selects the new last entry; returns it (the path to load).
  QString open_link(const QString& path);
  // Selects entry `i`; returns the path to load, or "" for entry 0 or a bad index.
  QString select(int i);
  // "<": the entry before the selected one is loaded and copied to the end; the
  // selection stays on the loaded entry. "" (nothing happens) below entry 2.
  QString back();
  // ">": the next entry, or "" at the last one.
  QString forward();

 private:
  void drop_oldest_when_full();
  QStringList entries_;
  int selected_ = 0;
};

// The first of `candidates` (directories ending in a separator) whose
// "zvkindex.htm" exists with a length above 0, or "".
QString find_lab_directory(const QStringList& candidates);

// Where a lab may be on this system, in the order they are tried: the configured
// directory, the sample lab shipped beside the program (<prefix>/share/zelvan-kinetics/lab
// or the build tree's lab), then "zvk" folders in the home directory and on every
// mounted volume. Each ends in "/".
QStringList lab_directory_candidates(const QString& configured);

// Adds a "/" to a directory that ends in neither "/" nor "\".
QString with_separator(const QString& dir);

}  // namespace zvk
