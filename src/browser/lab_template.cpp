/*
 * Builds and writes a new lab document for the open video. lab_template_name cuts the window
 * caption to a short name, lab_template_names turns it into the document, bitmap, JPEG and video
 * paths, and lab_template_lines produces the template, whose sections sit between marker pairs
 * such as <!zvkmodel1> and <!zvkmodel2>. offer_new_lab_document runs the steps in order: ask,
 * confirm each replacement, copy and reopen the video, take the snapshot, then write the document
 * under the name read from the caption again.
 */
#include "browser/lab_template.h"

#include "browser/figure_snapshot.h"
#include "core/experiment_state.h"
#include "files/opening.h"
#include "platform/controls.h"
#include "platform/errors.h"
#include "platform/prompt.h"
#include "video/video_commands.h"

#include <QFile>
#include <QFileInfo>
#include <QWidget>

namespace zvk {

namespace {

// Sixteen characters, the count lab_template_name drops with mid(16).
const QString CAPTION_HEAD = QStringLiteral("Zelvan-Kinetics-");

// Letter case is ignored, so "Pend.AVI" and "pend.avi" count as one file, both for copy_video and
// for skipping the open video when asking about replacements.
bool same_path(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Without a main window the caption is rebuilt from state.video_name, so the naming works with no
// window shown.
QString current_caption() {
  if (QWidget* w = main_window()) return w->windowTitle();
  return CAPTION_HEAD + state.video_name;
}

}  // namespace

// The dots go after the cut, so the name can be shorter than 7. For example
// "Zelvan-Kinetics-pendulum.avi" gives "pendulu", and "Zelvan-Kinetics-a.b.avi" gives "abavi". A
// caption of 16 characters or fewer gives "".
QString lab_template_name(const QString& caption) {
  QString name = caption.mid(16);
  if (name.size() > 7) name = name.left(7);
  name.remove(QChar('.'));
  return name;
}

// Paths are plain concatenations, so `directory` must already end in a separator or be "". With
// "/labs/" and "pendulu", the document is "/labs/pendulu.htm".
LabTemplateNames lab_template_names(const QString& caption, const QString& directory, const QString& video_file) {
  LabTemplateNames n;
  n.name = lab_template_name(caption);
  n.document = directory + n.name + QStringLiteral(".htm");
  n.bitmap = directory + n.name + QStringLiteral(".bmp");
  n.jpeg = jpeg_path_for(n.bitmap);
  // The copy keeps the video's own extension, so an MPEG or MP4 stays readable.
  QString ext = extension_of(video_file);
  // A video file without an extension is copied under ".avi".
  if (ext.isEmpty()) ext = QStringLiteral("avi");
  n.video = directory + n.name + QChar('.') + ext;
  n.copy_video = !same_path(video_file, n.video);
  return n;
}

QStringList lab_template_lines(const QString& name, const QString& video_extension) {
  const QString q = QStringLiteral("\"");
  QStringList t;
  t << QStringLiteral("<HTML>") << QStringLiteral("<HEAD>")
    << QStringLiteral("<TITLE>") + name + QStringLiteral(".htm</TITLE></HEAD>")
    << QStringLiteral("<BODY TEXT=\"#000000\" BGCOLOR=\"#C0C0C0\" LINK=\"#FF0000\" VLINK=\"#FF0000\" ALINK=\"#FF0000\">")
    << QStringLiteral("<H3><A NAME=\"Index\"></A><FONT COLOR=\"#FF0000\"><!zvktitle1>Put Your Experiment's Title "
                      "Here<!zvktitle2></FONT></H3>")
    << QStringLiteral("<HR WIDTH=\"100%\">") << QStringLiteral("<TABLE BORDER=1 >") << QStringLiteral("<TR>")
    // The converter writes the JPEG with its name in lower case; the link matches it.
    << QStringLiteral("<TD><IMG SRC=") + q + name.toLower() + QStringLiteral(".jpg") + q +
           QStringLiteral(" HEIGHT=180 WIDTH=240></TD>")
    << QStringLiteral("<TD><FONT SIZE=-1><!zvkfigure1>Figure 1.  Put your figure caption here.<!zvkfigure2></FONT>");
  // These link targets must match the anchor names that heading() writes further down.
  for (const char* s : {"Discussion", "The Model", "Marking the Video", "Graphical Analysis"})
    t << QStringLiteral("<P><FONT SIZE=-1><A HREF=\"#%1\">%1</A> </FONT></P>").arg(QLatin1String(s));
  t << QStringLiteral("</TD>") << QStringLiteral("</TR>") << QStringLiteral("</TABLE>") << QStringLiteral("<P>")
    << QStringLiteral("<HR WIDTH=\"100%\"></P>")
    << QStringLiteral("<H3><A NAME=\"Discussion\"></A><FONT COLOR=\"#FF0000\">Discussion</FONT></H3>")
    << QStringLiteral("<!zvkdiscussion1>")
    << QStringLiteral("<P>Start your discussion here.  Open this document in Zelvan-Kinetics Editor for editing.</P>")
    << QStringLiteral("<P>Below are examples of some commands that this browser understands.  See the menu item Insert "
                      "HTM in the Zelvan-Kinetics Editor for a complete list of commands.</P>")
    << QStringLiteral("<P>This is a new paragraph showing super<SUP>script</SUP> and sub<SUB>script</SUB>.</P>")
    << QStringLiteral("<P>This paragraph demonstrates showing the symbol <FONT FACE=\"Symbol\">D</FONT>.</P>")
    << QStringLiteral("<P>Below is an unordered list.</P>");
  // The same four items fill both the unordered and the ordered example list.
  const QStringList items{QStringLiteral("<LI>Item 1.</LI>"), QStringLiteral("<LI>Item 2.</LI>"),
                          QStringLiteral("<LI>Item 3.</LI>"), QStringLiteral("<LI>Item 4.</LI>")};
  t << QStringLiteral("<UL>") << items << QStringLiteral("</UL>") << QStringLiteral("<P>Below is an ordered list.</P>")
    << QStringLiteral("<OL>") << items << QStringLiteral("</OL>") << QStringLiteral("<P><B>Font Bold</B></P>")
    << QStringLiteral("<P><I>Font Italic</I></P>") << QStringLiteral("<P><U>Font Underline</U></P>")
    << QStringLiteral("<!zvkdiscussion2>");
  const QString back = QStringLiteral("<H3><A HREF=\"#Index\">Return to Top</A></H3>");
  const QString rule = QStringLiteral("<HR WIDTH=\"100%\">");
  const auto heading = [](const char* s) {
    return QStringLiteral("<H3><A NAME=\"%1\"></A><FONT COLOR=\"#FF0000\">%1</FONT></H3>").arg(QLatin1String(s));
  };
  t << back << rule << heading("The Model") << QStringLiteral("<!zvkmodel1>")
    << QStringLiteral("<P>Put your mathematical model here.  Below is a table example with different column widths.</P>")
    << QStringLiteral("<TABLE BORDER=1>");
  // The percentages add up to 97. Row 0 holds "Column 1".."Column 4", and the other rows hold
  // "Item(row,col)", for example "Item(2,3)".
  const int widths[] = {17, 25, 35, 20};
  for (int row = 0; row < 4; ++row) {
    t << QStringLiteral("<TR>");
    for (int col = 0; col < 4; ++col) {
      const QString cell = row == 0 ? QStringLiteral("Column %1").arg(col + 1) : QStringLiteral("Item(%1,%2)").arg(row).arg(col + 1);
      // In "%1%" only %1 is replaced, so the cell reads WIDTH="17%". The second arg() then fills
      // %2.
      t << QStringLiteral("<TD WIDTH=\"%1%\">%2</TD>").arg(widths[col]).arg(cell);
    }
    t << QStringLiteral("</TR>");
  }
  // The link uses the same name and extension as n.video, so it points at the copied video.
  t << QStringLiteral("</TABLE>") << QStringLiteral("<!zvkmodel2>") << back << rule << heading("Marking the Video")
    << QStringLiteral("<A HREF=") + q + name + QChar('.') + video_extension + q + QStringLiteral(">Click here to open the video.</A>")
    << QStringLiteral("<!zvkmark1>") << QStringLiteral("<OL>") << QStringLiteral("<LI>This is an ordered list.</LI>")
    << QStringLiteral("<LI>Add your own items to the list.</LI>") << QStringLiteral("</OL>") << QStringLiteral("<!zvkmark2>")
    << back << rule << heading("Graphical Analysis") << QStringLiteral("<!zvkgraph1>") << QStringLiteral("<OL>")
    << QStringLiteral("<LI>This is another ordered list.</LI>") << QStringLiteral("<LI>Add your own items to the list.</LI>")
    << QStringLiteral("</OL>") << QStringLiteral("<!zvkgraph2>") << back << rule << QStringLiteral("</BODY>")
    << QStringLiteral("</HTML>");
  return t;
}

WriteResult write_lab_template(const QString& path, const QString& name, const QString& video_extension) {
  // The lines are joined with CRLF and the WriteResult is returned as is.
  return write_file_atomic(path, crlf_text(lab_template_lines(name, video_extension)));
}

bool offer_new_lab_document() {
  // While the wizard is open the offer counts as declined, and no question is asked.
  if (state.analysis_wizard_open) return false;
  const QString doc = state.browser_document_path;
  // The directory is the current document's path up to its last "/" or "\". With neither
  // separator, sep is -1 and the directory is "", so the new paths are relative.
  const int sep = std::max(doc.lastIndexOf(QChar('/')), doc.lastIndexOf(QChar('\\')));
  const LabTemplateNames n = lab_template_names(current_caption(), doc.left(sep + 1), state.video_file);
  // An empty short name ends the offer before any question is asked.
  if (n.name.isEmpty()) return false;
  QStringList lines{QStringLiteral("The htm file associated with this video file could not be found.  Both files must be "
                                   "in the same directory for the htm file to be loaded."),
                    QString(),
                    QStringLiteral("If you want to create an htm lab document then press YES and these files will be "
                                   "created."),
                    QString(), n.document, n.bitmap, n.jpeg};
  if (n.copy_video) lines << n.video;
  if (message_box(message_lines(lines), Buttons::YesNo) != Answer::Yes) return false;

  // Nothing of the user's is overwritten without a word (the open video itself is
  // never a target).
  QStringList targets{n.document, n.bitmap, n.jpeg};
  if (n.copy_video) targets << n.video;
  for (const QString& path : targets) {
    // Files that do not exist, and the open video itself, need no confirmation. A single Cancel
    // stops everything before anything is touched.
    if (!QFileInfo::exists(path) || same_path(path, state.video_file)) continue;
    if (message_box(message_lines({QStringLiteral("Replace existing file?"), QString(), path}), Buttons::OkCancel) !=
        Answer::Ok)
      return false;
  }

  if (n.copy_video) {
    // The video is closed before its copy is made and reopened afterwards. The old target is
    // removed first because QFile::copy does not overwrite an existing file.
    close_video();
    QFile::remove(n.video);
    if (!QFile::copy(state.video_file, n.video)) {
      // The old video stays the open one.
      message_box(file_error_message(classify_file_error(n.video, true), n.video));
      open_video();
      return false;
    }
    rename_open_video(n.video, n.name);
    // The new title makes current_caption() give the new short name to the write below.
    if (QWidget* w = main_window()) w->setWindowTitle(CAPTION_HEAD + n.name);
    state.figure_image_path = n.bitmap;
    set_browser_document(n.document);
    open_video();
  }
  // This runs on both paths, whether or not the video was copied.
  state.figure_image_path = n.bitmap;
  set_browser_document(n.document);
  take_figure_snapshot(n.bitmap);
  // The extension comes from the video now open, or "avi" when it has none.
  const QString ext = extension_of(state.video_file).isEmpty() ? QStringLiteral("avi") : extension_of(state.video_file);
  if (const WriteResult w = write_lab_template(n.document, lab_template_name(current_caption()), ext); !w) {
    // A failed write is reported, but the copied video and the snapshot stay in place.
    message_box(file_error_message(w.error, n.document));
    return false;
  }
  return true;
}

}  // namespace zvk
