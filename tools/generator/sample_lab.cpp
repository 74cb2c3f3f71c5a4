/*
 * Writes the sample lab into a directory from the fixed kLab table. First, write_clips handles
 * every experiment's video; then each entry gets a bitmap figure taken from its middle frame, its
 * parameters stored into that video, and an HTML lab document. During the loop, three link pages
 * are built up as strings and the carts and wheel figures are painted onto a shared cover image,
 * and all of these are written only after the loop. Because each parameter record goes into an
 * existing .avi, the videos must be written before the loop. The first failure returns false with
 * a message and leaves whatever was already written in place.
 */
#include "sample_lab.h"

#include "files/avi_chunk.h"
#include "generator.h"
#include "scene_render.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QString>
#include <vector>

namespace zvk::testgen {

namespace {

// One lab experiment: the scene and clip length for its video, the masses stored in its
// parameters, and the HTML fragments that document() places into its sections.
struct Experiment {
  const char* name;  // five letters at most: the video's document is its first five letters + ".htm"
  Scene scene;
  int frames;
  // Stored as mass1 and mass2 in the video's parameters; the entries with one object leave mass2
  // at 0.
  float mass1, mass2;
  // Plain title text, used in the page title, the title marker and every link page. The fragments
  // below it are inserted as they are, so they must already be valid HTML.
  const char* title;
  const char* summary;
  const char* discussion;
  const char* model;
  const char* marking;
  const char* option;
  const char* analysis;
  const char* questions;
};

// Appended after each experiment's own marking steps, so every document ends its marking section
// with the same advice.
const char* kMarkingCommon =
    "<P>Step through the video with the right mouse button and click on the centre of the object in every "
    "frame. If you make a mistake, go back one frame and click again: the new mark replaces the old one.";

// Eight experiments in a fixed order. The loop in write_sample_lab keeps that order in every link
// page, and because the carts entry comes before the wheel entry, the carts take the left half of
// the cover. The masses quoted in the model texts of carts, sprh and pucks repeat the mass fields,
// so changing one means changing the other.
const Experiment kLab[] = {
    {"ball", Scene::falling_ball, 30, 0.1f, 0, "A Falling Ball",
     "A ball is dropped from rest.",
     "<P>When you let go of a ball it speeds up as it falls. In this experiment you will find out how its "
     "speed changes with time, and measure the acceleration due to gravity, <I>g</I>.",
     "<P>If air resistance is small, the only force on the ball is its weight. The ball then falls with a "
     "constant acceleration <I>a</I> = -<I>g</I>. Starting from rest, its velocity is <I>v</I> = -<I>g t</I> "
     "and its height is <I>y</I> = <I>y</I><SUB>0</SUB> - <I>g t</I><SUP>2</SUP>/2.",
     "<ol><li>Open the video with the link above.</li><li>The scale and the frame rate are already stored in "
     "the video.</li><li>Mark the centre of the ball in every frame, from the frame where it is let go to the "
     "last frame.</li></ol>",
     "OPTION 1 - A SINGLE NON-ROTATING OBJECT",
     "<P>Choose the y-direction and plot position, velocity and acceleration against time. The velocity "
     "graph should be a straight line: fit a line to it and read the slope.",
     "<ol><li>What shape is the graph of position against time? Why?</li><li>What is the slope of the "
     "velocity graph? How close is it to 9.8 m/s<SUP>2</SUP>?</li><li>Why do the points of the acceleration "
     "graph scatter more than those of the velocity graph?</li></ol>"},
    {"throw", Scene::projectile, 45, 0.1f, 0, "A Projectile",
     "A ball is thrown up and to the right.",
     "<P>A thrown ball moves sideways and up and down at the same time. Here you will see that the two "
     "motions are independent of each other.",
     "<P>Across, no force acts, so the ball keeps a constant velocity <I>v</I><SUB>x</SUB>. Up and down, "
     "gravity gives it a constant acceleration of -<I>g</I>, exactly as for a dropped ball.",
     "<ol><li>Open the video.</li><li>Mark the centre of the ball in every frame while it is in the air."
     "</li></ol>",
     "OPTION 1 - A SINGLE NON-ROTATING OBJECT",
     "<P>Plot <I>x</I> and <I>y</I> against time, and the velocities in both directions. Fit lines to the two "
     "velocity graphs.",
     "<ol><li>Is the velocity across constant? How can you tell?</li><li>What is the slope of the graph of "
     "<I>v</I><SUB>y</SUB> against time?</li><li>At the top of its path, what is the ball's velocity?"
     "</li></ol>"},
    {"carts", Scene::carts, 60, 0.5f, 1.0f, "Two Carts Collide",
     "A moving cart hits a cart at rest.",
     "<P>When two carts collide, each pushes on the other. In this experiment you will test whether the total "
     "momentum of the two carts is the same before and after the collision.",
     "<P>The momentum of a cart is <I>p</I> = <I>m v</I>. During the collision the carts push on each other "
     "with equal and opposite forces for the same time, so the momentum one gains, the other loses. Cart 1 "
     "has a mass of 0.5 kg and cart 2 a mass of 1.0 kg.",
     "<ol><li>Open the video.</li><li>Mark cart 1 as object 1 and cart 2 as object 2 in every frame.</li>"
     "<li>The masses are stored in the video; check them in the parameters.</li></ol>",
     "OPTION 3 - TWO OBJECTS COLLIDE",
     "<P>Plot the momentum of each cart and the total momentum against time.",
     "<ol><li>Is the total momentum the same before and after the collision?</li><li>Is kinetic energy "
     "conserved too? What kind of collision is this?</li></ol>"},
    {"wheel", Scene::wheel, 60, 0.1f, 0, "A Turning Wheel",
     "A wheel speeds up as it turns.",
     "<P>A mark on a turning wheel goes round in a circle. You will measure the wheel's angle, its angular "
     "velocity and its angular acceleration.",
     "<P>The angle <FONT FACE=\"symbol\">q</FONT></FONT> of the mark grows with time. The angular velocity "
     "<FONT FACE=\"symbol\">w</FONT></FONT> is the rate of change of the angle, and the angular acceleration "
     "<FONT FACE=\"symbol\">a</FONT></FONT> the rate of change of <FONT FACE=\"symbol\">w</FONT></FONT>.",
     "<ol><li>Open the video.</li><li>Mark the spot on the rim as object 1 and the centre of the wheel as "
     "object 2.</li></ol>",
     "OPTION 5 - AN OBJECT ROTATES ABOUT ITS FIXED CENTER OF MASS",
     "<P>Plot the angle, the angular velocity and the angular acceleration against time.",
     "<ol><li>Is the angular acceleration constant?</li><li>Use the slope of the angular velocity graph to "
     "find it.</li></ol>"},
    {"stick", Scene::stick, 60, 0.2f, 0, "A Swinging Stick",
     "A stick swings about one end.",
     "<P>A stick hung from one end swings back and forth like a pendulum. You will find how its angular "
     "velocity changes during a swing.",
     "<P>Gravity pulls on the centre of the stick, half way along it, and gives a torque about the axis. "
     "The torque is largest when the stick is furthest from the vertical.",
     "<ol><li>Open the video.</li><li>Mark the free end of the stick as object 1 and the axis at the top as "
     "object 2.</li></ol>",
     "OPTION 6 - AN OBJECT ROTATES ABOUT A FIXED AXIS OFF ITS CENTER OF MASS",
     "<P>Plot the angle and the angular velocity against time.",
     "<ol><li>Where in the swing is the angular velocity largest?</li><li>Where is the angular acceleration "
     "largest?</li></ol>"},
    {"sprh", Scene::spring_h, 60, 0.5f, 0, "A Horizontal Spring",
     "A mass on a spring slides back and forth.",
     "<P>A mass fixed to a spring moves back and forth about its rest position. You will look at its "
     "position, velocity and energy.",
     "<P>The spring pulls the mass back with a force <I>F</I> = -<I>k x</I>. The motion repeats with a period "
     "<I>T</I> = 2<FONT FACE=\"symbol\">p</FONT></FONT>(<I>m</I>/<I>k</I>)<SUP>1/2</SUP>. The mass is 0.5 kg.",
     "<ol><li>Open the video.</li><li>Mark the centre of the mass in every frame.</li></ol>",
     "OPTION 7 - AN X-DIRECTION MASS/SPRING SYSTEM",
     "<P>Plot position, velocity and the energies against time.",
     "<ol><li>Measure the period from your graph. What spring constant does it give?</li><li>Is the total "
     "energy constant?</li></ol>"},
    {"sprv", Scene::spring_v, 60, 0.5f, 0, "A Vertical Spring",
     "A mass bounces on a hanging spring.",
     "<P>A mass hanging from a spring bounces up and down. Gravity is now part of the motion too.",
     "<P>At the rest position the spring holds up the weight. About that position the mass moves just like "
     "the mass on a horizontal spring, with the same period.",
     "<ol><li>Open the video.</li><li>Mark the centre of the mass in every frame.</li></ol>",
     "OPTION 8 - A Y-DIRECTION MASS/SPRING SYSTEM",
     "<P>Plot position, velocity and the energies against time.",
     "<ol><li>Compare the period with the one you found for the horizontal spring.</li><li>Which energies "
     "change during a bounce?</li></ol>"},
    {"pucks", Scene::pucks, 60, 0.3f, 0.6f, "Two Joined Pucks",
     "Two pucks joined by a rod spin as they move.",
     "<P>Two pucks joined by a light rod turn about a point between them. You will find that point, the "
     "centre of mass.",
     "<P>The centre of mass lies on the rod, closer to the heavier puck: <I>m</I><SUB>1</SUB><I>r</I><SUB>1"
     "</SUB> = <I>m</I><SUB>2</SUB><I>r</I><SUB>2</SUB>. The masses are 0.3 kg and 0.6 kg.",
     "<ol><li>Open the video.</li><li>Mark the light puck as object 1 and the heavy puck as object 2.</li>"
     "</ol>",
     "OPTION 9 - RELATIVE MOTION",
     "<P>Plot the motion of each puck and of the centre of mass.",
     "<ol><li>How does the centre of mass move?</li><li>How far from each puck is it?</li></ol>"},
};

// Replaces the file's contents with the text as UTF-8. A file that cannot be opened or written
// gives false and, when error is not null, a message naming the path.
bool write_text(const std::string& path, const QString& text, std::string* error) {
  QFile f(QString::fromStdString(path));
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(text.toUtf8()) < 0) {
    if (error) *error = "cannot write " + path;
    return false;
  }
  return true;
}

// The same recipe serves both the written video and the FrameRenderer that draws the figure, so
// the figure shows a frame of that very clip; fields not set here keep their ClipRecipe defaults.
NamedClip clip_of(const Experiment& e) {
  NamedClip c;
  c.file_name = std::string(e.name) + ".avi";
  c.recipe.scene = e.scene;
  c.recipe.format = Format::avi_mjpeg;
  c.recipe.width = 640;
  c.recipe.height = 480;
  c.recipe.frames = e.frames;
  c.recipe.look = Look::lab;
  return c;
}

// Builds the lab document. Each section's text sits between a pair of markers such as zvkmodel1
// and zvkmodel2, which a browser does not display.
QString document(const Experiment& e) {
  const QString name = QString::fromLatin1(e.name);
  QString s;
  s += QStringLiteral("<HTML><HEAD><TITLE>%1</TITLE></HEAD><BODY>\n").arg(QLatin1String(e.title));
  s += QStringLiteral("<!zvktitle1>%1<!zvktitle2>\n").arg(QLatin1String(e.title));
  // Refers to the bitmap that write_sample_lab saves under the same name in the same directory.
  s += QStringLiteral("<P><IMG SRC=\"%1.bmp\">\n").arg(name);
  s += QStringLiteral("<!zvkfigure1>Figure 1. %1<!zvkfigure2>\n").arg(QLatin1String(e.summary));
  s += QStringLiteral("<H3>Discussion</H3>\n<!zvkdiscussion1>%1<!zvkdiscussion2>\n").arg(QLatin1String(e.discussion));
  s += QStringLiteral("<H3>The Model</H3>\n<!zvkmodel1>%1<!zvkmodel2>\n").arg(QLatin1String(e.model));
  // The multi-argument arg() fills %1 and %2 in one pass, so a percent sign inside a fragment is
  // not taken as a placeholder.
  s += QStringLiteral("<H3>Marking the Video</H3>\n<!zvkmark1>%1%2<!zvkmark2>\n")
           .arg(QLatin1String(e.marking), QLatin1String(kMarkingCommon));
  s += QStringLiteral("<H3>Graphical Analysis</H3>\n<!zvkgraph1><P>In the analysis wizard choose <B>%1</B>.\n%2"
                      "<P><B>Questions</B>\n%3<!zvkgraph2>\n")
           .arg(QLatin1String(e.option), QLatin1String(e.analysis), QLatin1String(e.questions));
  s += QStringLiteral("</BODY></HTML>\n");
  return s;
}

}  // namespace

bool write_sample_lab(const std::string& dir, std::string* error) {
  // write_clips gets the stamp .zvk_lab and handles all eight videos before any figure or
  // parameter record is made; a failure there stops the lab with its message already in *error.
  std::vector<NamedClip> clips;
  for (const Experiment& e : kLab) clips.push_back(clip_of(e));
  if (!write_clips(clips, dir, ".zvk_lab", error)) return false;

  // Three link pages are filled in during the loop and closed after it. This one, later
  // zvkindex.htm, links the cover, contents and list pages, then each document by title. rows
  // becomes labindex.htm as a table, and main_page becomes zvkmain.htm as a list with summaries.
  QString index = QStringLiteral("<HTML><BODY><H3>Zelvan-Kinetics Sample Lab</H3>\n<A HREF=\"zvkcover.htm\">Cover</A><BR>\n"
                                 "<A HREF=\"zvkmain.htm\">Contents</A><BR>\n"
                                 "<A HREF=\"labindex.htm\">All experiments</A><BR>\n");
  QString rows = QStringLiteral("<HTML><BODY><H3>The experiments of the sample lab</H3>\n<TABLE>\n");
  QString main_page = QStringLiteral("<HTML><HEAD><TITLE>Zelvan-Kinetics Sample Lab</TITLE></HEAD><BODY>\n"
                                     "<H1>Zelvan-Kinetics Sample Lab</H1>\n<P>Each experiment has a video to mark and "
                                     "a lab document that says what to do.\n<ul>\n");
  // The cover: two figures side by side (the carts and the wheel, whose frames are the
  // busiest), small enough to sit beside the index.
  QImage cover(360, 135, QImage::Format_RGB32);
  // The cover holds two 180x135 slots side by side. k counts the figures placed, so the first
  // chosen scene lands at x 0 and the second at x 180; a third chosen scene would be drawn at x
  // 360, outside the image.
  cover.fill(QColor(255, 255, 255));
  int k = 0;
  for (const Experiment& e : kLab) {
    const QString name = QString::fromLatin1(e.name);
    const NamedClip clip = clip_of(e);
    // Renders frames separately from write_clips but from the same recipe; its ground truth also
    // supplies the parameters below.
    FrameRenderer renderer(clip.recipe);
    const GroundTruth& truth = renderer.truth();
    // The figure: the middle frame at the figure's size.
    const QImage figure = renderer.frame(e.frames / 2).scaled(242, 182, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const std::string base = dir + "/" + e.name;
    if (!figure.save(QString::fromStdString(base + ".bmp"), "BMP")) {
      if (error) *error = "cannot write " + base + ".bmp";
      return false;
    }
    if (e.scene == Scene::carts || e.scene == Scene::wheel) {
      QPainter p(&cover);
      // drawImage scales the 242x182 figure down into the 180x135 slot.
      p.drawImage(QRect(180 * k, 0, 180, 135), figure);
      ++k;
    }

    ExperimentParams params;
    // Same derivation as main's --sample branch: the last frame index, the frame rate, and a scale
    // of px_per_m * 400 / width used for both axes, plus this experiment's two masses.
    params.max_frame = static_cast<std::int32_t>(truth.frames.size()) - 1;
    params.fps = static_cast<float>(truth.fps);
    params.video_scale_x = params.video_scale_y = static_cast<float>(truth.px_per_m * 400.0 / truth.width);
    params.mass1 = e.mass1;
    params.mass2 = e.mass2;
    // The record goes into the .avi handled by write_clips above; any status other than Appended
    // or Replaced stops the lab.
    const auto written = write_avi_record(QString::fromStdString(base + ".avi"), make_avi_record(params));
    if (written != AviWriteStatus::Appended && written != AviWriteStatus::Replaced) {
      if (error) *error = "could not store the parameters in " + base + ".avi";
      return false;
    }
    if (!write_text(base + ".htm", document(e), error)) return false;
    index += QStringLiteral("<A HREF=\"%1.htm\">%2</A><BR>\n").arg(name, QLatin1String(e.title));
    // Here the name fills %1 twice, once as the link target and once as the link text.
    rows += QStringLiteral("<TR><TD><A HREF=\"%1.htm\">%1.htm</A></TD><TD>%2 %3</TD></TR>\n")
                .arg(name, QLatin1String(e.title), QLatin1String(e.summary));
    main_page += QStringLiteral("<li><A HREF=\"%1.htm\">%2</A>: %3</li>\n").arg(name, QLatin1String(e.title),
                                                                             QLatin1String(e.summary));
  }
  index += QStringLiteral("</BODY></HTML>\n");
  rows += QStringLiteral("</TABLE></BODY></HTML>\n");
  main_page += QStringLiteral("</ul></BODY></HTML>\n");
  const QString cover_page = QStringLiteral("<HTML><BODY><H1>Zelvan-Kinetics Sample Lab</H1></BODY></HTML>\n");
  // The four pages are written in turn, and the chain stops at the first failure, whose message
  // write_text has already put in *error.
  if (!write_text(dir + "/zvkcover.htm", cover_page, error) || !write_text(dir + "/zvkindex.htm", index, error) || !write_text(dir + "/labindex.htm", rows, error) ||
      !write_text(dir + "/zvkmain.htm", main_page, error))
    return false;
  // JPG at quality 90 is tried first, and the cover is written as BMP only if that save fails. The
  // lab fails only when both saves fail.
  if (!cover.save(QString::fromStdString(dir + "/zvk.jpg"), "JPG", 90) &&
      !cover.save(QString::fromStdString(dir + "/zvk.bmp"), "BMP")) {
    if (error) *error = "cannot write the cover picture in " + dir;
    return false;
  }
  return true;
}

}  // namespace zvk::testgen
