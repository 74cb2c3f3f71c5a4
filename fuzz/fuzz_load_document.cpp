// Fuzzes document loading: any file of under 50000 bytes loads as one of the kinds
// (lab page, plain document) without hanging, and the section search and index
// readers keep their ranges inside the text.
#include "browser/document_view.h"
#include "platform/prompt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <unistd.h>
#include <cstdint>
#include <cstdlib>

using namespace zvk;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static ScopedScriptedPrompts* prompts = new ScopedScriptedPrompts;
  (*prompts)->shown.clear();
  static const QString path = QDir::temp().filePath(QStringLiteral("zvk_fuzz_%1/doc.htm").arg(getpid()));
  QDir().mkpath(QFileInfo(path).path());
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
  f.write(bytes);
  f.close();
  DocumentView view;
  const LoadResult r = load_document(view, path, true, QFileInfo(path).path() + QLatin1Char('/'));
  if (bytes.size() >= DOCUMENT_SIZE_LIMIT && r != LoadResult::TooLarge) std::abort();
  const QString text = QString::fromLatin1(bytes);
  int from = 0;
  for (Section s : {Section::Title, Section::Caption, Section::Discussion, Section::Model, Section::Marking,
                    Section::Graphical}) {
    const auto range = find_section(text, s, from);
    if (!range) continue;
    if (range->start < 1 || range->length < 0 || range->start - 1 + range->length > text.size()) std::abort();
    from = range->next_from;
  }
  for (const IndexLinks& links : {parse_index_links(text), parse_index_rows(text)})
    for (const IndexLink& l : links.links)
      if (l.target.size() > text.size() || l.text.size() > text.size()) std::abort();
  return 0;
}
