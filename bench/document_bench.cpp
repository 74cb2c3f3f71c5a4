// Document benchmark: a lab document just under the 50000-byte limit (paragraphs,
// lists, a table, sub- and superscripts) loaded and laid out on the four panes with
// the real fonts, and the same text laid out by QTextDocument at the panes' width in
// the same run as the baseline. Each is the median of several runs. Prints "name value".
#include "browser/document_view.h"
#include "platform/prompt.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextDocument>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

template <class F>
double median_ms(int runs, F&& work) {
  std::vector<double> v;
  for (int i = 0; i < runs; ++i) {
    const auto t = Clock::now();
    work();
    v.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t).count());
  }
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

QByteArray section(const char* name, const QByteArray& body) {
  return QByteArray("<!zvk") + name + "1>" + body + "<!zvk" + name + "2>\n";
}

QByteArray lab_text() {
  const QByteArray para =
      "<P>A ball dropped from rest falls with a constant acceleration <I>g</I> = 9.8 m/s<SUP>2</SUP>. Its "
      "height is <I>y</I> = <I>y</I><SUB>0</SUB> - <I>g t</I><SUP>2</SUP>/2, so the graph of position "
      "against time is a parabola and the graph of velocity is a straight line.\n";
  const QByteArray list = "<ol><li>Open the video.</li><li>Mark the ball in every frame.</li></ol>\n";
  const QByteArray table =
      "<TABLE><TR><TD WIDTH=\"17%\">Frame</TD><TD WIDTH=\"25%\">t (s)</TD><TD WIDTH=\"35%\">y (m)</TD>"
      "<TD WIDTH=\"20%\">v (m/s)</TD></TR><TR><TD WIDTH=\"17%\">1</TD><TD WIDTH=\"25%\">0.033</TD>"
      "<TD WIDTH=\"35%\">1.995</TD><TD WIDTH=\"20%\">-0.33</TD></TR></TABLE>\n";
  QByteArray body = para + list + table;
  QByteArray doc = "<HTML>" + section("title", "A Falling Ball") + section("figure", "Figure 1.");
  const char* names[] = {"discussion", "model", "mark", "graph"};
  QByteArray per = body;
  while (static_cast<qint64>(doc.size() + 4 * (per.size() + body.size()) + 200) < 49000) per += body;
  for (const char* n : names) doc += section(n, per);
  doc += "</HTML>";
  return doc;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  zvk::ScopedScriptedPrompts prompts;  // the missing figure's box is answered
  QTemporaryDir dir;
  const QString path = QDir(dir.path()).filePath(QStringLiteral("ball.htm"));
  const QByteArray text = lab_text();
  QFile f(path);
  f.open(QIODevice::WriteOnly);
  f.write(text);
  f.close();

  zvk::DocumentView view(zvk::RecordingSurface::TextMetrics::Fonts);
  const double ours = median_ms(7, [&] { zvk::load_document(view, path, true, dir.path() + QLatin1Char('/')); });
  const double qt = median_ms(7, [&] {
    QTextDocument doc;
    doc.setHtml(QString::fromLatin1(text));
    doc.setTextWidth(6500.0 / 15);
    doc.documentLayout();
    (void)doc.size();
  });
  std::printf("document_bytes %lld\n", static_cast<long long>(text.size()));
  std::printf("ours_ms %.2f\n", ours);
  std::printf("qtextdocument_ms %.2f\n", qt);
  std::printf("ours_vs_qtextdocument %.2f\n", ours / qt);
  return 0;
}
