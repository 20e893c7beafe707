// The viewer's master stylesheet: what HTML 4 elements look like before a
// page's own styles apply. litehtml ships none, so this one is ours; it
// keeps to what a small handset viewer shows (no forms, no frames).
#include "platform/htmlview_page.h"

namespace platform::htmlview {

const char* masterStylesheet() {
  return R"css(
html { display: block; position: relative; }
head, title, meta, link, style, script, base, noscript, param, map, area { display: none; }
body { display: block; margin: 4px; }

address, blockquote, center, div, dl, dt, dd, form, fieldset, h1, h2, h3, h4, h5, h6,
hr, menu, dir, ol, ul, p, pre { display: block; }
li { display: list-item; }
img { display: inline-block; max-width: 100%; }
br { display: block; }

p, dl, blockquote, pre { margin-top: 0.5em; margin-bottom: 0.5em; }
blockquote { margin-left: 2em; margin-right: 2em; }
dd { margin-left: 2em; }
center { text-align: center; }
pre { white-space: pre; font-family: monospace; }
hr { border: 1px inset #a0a0a0; margin: 0.5em 0; }

h1 { font-size: 1.6em; margin: 0.5em 0; font-weight: bold; }
h2 { font-size: 1.4em; margin: 0.5em 0; font-weight: bold; }
h3 { font-size: 1.2em; margin: 0.5em 0; font-weight: bold; }
h4 { font-size: 1em; margin: 0.5em 0; font-weight: bold; }
h5 { font-size: 0.9em; margin: 0.5em 0; font-weight: bold; }
h6 { font-size: 0.8em; margin: 0.5em 0; font-weight: bold; }

ul, ol, menu, dir { margin-top: 0.3em; margin-bottom: 0.3em; padding-left: 1.6em; }
ul, menu, dir { list-style-type: disc; }
ol { list-style-type: decimal; }
ul ul, ol ul { list-style-type: circle; margin-top: 0; margin-bottom: 0; }
ul ul ul, ol ul ul { list-style-type: square; }
ol ol, ul ol { margin-top: 0; margin-bottom: 0; }

b, strong, th { font-weight: bold; }
i, em, cite, var, dfn, address { font-style: italic; }
u, ins { text-decoration: underline; }
s, strike, del { text-decoration: line-through; }
tt, code, kbd, samp { font-family: monospace; }
big { font-size: 1.17em; }
small, sub, sup { font-size: 0.83em; }
sub { vertical-align: sub; }
sup { vertical-align: super; }
nobr { white-space: nowrap; }
a:link, a[href] { color: #0000cc; text-decoration: underline; cursor: pointer; }

table { display: table; border-collapse: separate; border-spacing: 2px; }
thead { display: table-header-group; vertical-align: middle; }
tbody { display: table-row-group; vertical-align: middle; }
tfoot { display: table-footer-group; vertical-align: middle; }
tr { display: table-row; vertical-align: inherit; }
td, th { display: table-cell; vertical-align: inherit; padding: 1px; }
th { text-align: center; }
caption { display: table-caption; text-align: center; }
col { display: table-column; }
colgroup { display: table-column-group; }
)css";
}

}  // namespace platform::htmlview
