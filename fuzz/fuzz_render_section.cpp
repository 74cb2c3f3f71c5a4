// Fuzzes the subset renderer: any text ends its pass (a "<" without ">" included),
// drawing stays on the four panes, and the layout never leaves finite numbers.
#include "browser/document_view.h"
#include "browser/html_render.h"
#include "platform/app_paths.h"
#include "platform/prompt.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

using namespace zvk;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static ScopedScriptedPrompts* prompts = new ScopedScriptedPrompts;  // never a real box
  (*prompts)->shown.clear();
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  DocumentView view;
  view.rs.document_text = decode_text(bytes);
  view.rs.document_directory = QStringLiteral("/nonexistent/");
  // A title pass, then the same text as a plain document over the panes.
  view.rs.section_start = 1;
  view.rs.section_length = static_cast<int>(view.rs.document_text.size());
  render_section(view.rs, view.panes);
  view.rs.tables_enabled = view.rs.images_enabled = true;
  view.rs.single_pane = false;
  view.pane(0).move_to(0, 0);
  render_section(view.rs, view.panes);
  if (view.rs.pane_index < 0 || view.rs.pane_index >= PANE_COUNT) std::abort();
  for (int p = 0; p < PANE_COUNT; ++p)
    for (const DrawCall& c : view.pane(p).calls())
      if (!std::isfinite(c.x1) || !std::isfinite(c.y1) || !std::isfinite(c.x2) || !std::isfinite(c.y2)) std::abort();
  return 0;
}
