// A new lab document for the open video: the offer when its document is missing, the
// short names of the new files, the figure snapshot and the template text that the
// document loader finds its sections in.
#pragma once

#include "platform/app_paths.h"

#include <QString>
#include <QStringList>

namespace zvk {

// The files of a new lab document. `name` is the video's name from the main window
// caption ("Zelvan-Kinetics-" + name), cut to 7 characters, without dots.
struct LabTemplateNames {
  QString name;
  QString document;  // dir + name + ".htm"
  QString bitmap;    // dir + name + ".bmp"
  QString jpeg;      // dir + name in lower case + ".jpg" (the converter's output)
  QString video;     // dir + name + the video's extension ("avi" for AVI files)
  bool copy_video = false;  // the open video has another path (letter case ignored)
};

// The short name of a video from the main window caption (its first 16 characters,
// "Zelvan-Kinetics-", are dropped): at most 7 characters, then every "." removed.
QString lab_template_name(const QString& caption);
// The new files in `directory` (ending in a separator) for the open `video_file`.
LabTemplateNames lab_template_names(const QString& caption, const QString& directory, const QString& video_file);

// The lines of the template for `name`, without line ends. The figure's link names
// the JPEG in lower case, as the converter writes it; the video link carries
// `video_extension`.
QStringList lab_template_lines(const QString& name, const QString& video_extension = QStringLiteral("avi"));
// Writes the template (CRLF line ends) to `path`, replacing any file of that name.
WriteResult write_lab_template(const QString& path, const QString& name,
                               const QString& video_extension = QStringLiteral("avi"));

// Called when the open video's document does not exist (non-browser mode). Asks
// whether to create it (no question while the analysis wizard is open: declined);
// on Yes asks "Replace existing file?" for each file to be written that exists and
// is not the open video (Cancel declines), copies the video to its short name when
// needed and reopens it, takes the figure snapshot, converts it to JPEG and writes
// the template. True when the document was written and should be loaded again;
// false when declined or a step failed (a failure was shown).
bool offer_new_lab_document();

}  // namespace zvk
