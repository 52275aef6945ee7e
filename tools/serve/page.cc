/*
 * Builds the served page as a single HTML string: a fixed head and body that give the styles and
 * the element ids the scripts look for, followed by the route viewer's script and the live script.
 * kPage ends inside an open script element, and live_page closes it after the route viewer's
 * script, then opens a second one for the live script.
 */
#include "tools/serve/page.h"

#include "tools/plot/route_viewer_script.h"
#include "tools/serve/live_script.h"

namespace tools::serve {
namespace {

// The raw string must end right after the opening script tag, since live_page puts the route
// viewer's script directly after it.
constexpr char kPage[] = R"(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<title>scenarioc serve</title>
<style>
body { font-family: sans-serif; margin: 12px; color: #222; }
#bar { margin-bottom: 6px; font-size: 13px; }
#bar button { font-size: 13px; margin-right: 4px; }
#view { margin-left: 12px; font-weight: bold; }
#updated { margin-left: 12px; color: #555; }
#notice { margin: 6px 0; padding: 6px 8px; background: #fde8e8; border: 2px solid #c00;
  color: #900; font-weight: bold; }
#plot.stale { opacity: 0.4; }
#route { display: block; user-select: none; }
#faults { margin-top: 8px; font-size: 13px; }
#fault-count { font-size: 14px; margin: 4px 0; }
#fault-list { list-style: none; padding: 0; margin: 0; max-height: 40vh; overflow: auto; }
.fault pre { margin: 2px 0; padding: 4px 6px; white-space: pre; overflow-x: auto; }
.fault.error pre { background: #fdeeee; }
.fault.warning pre { background: #fff8e0; }
.fault[data-metre] { cursor: pointer; }
#tip { position: fixed; z-index: 1; max-width: 520px; padding: 6px 8px; background: #fffff0;
  border: 1px solid #888; font-size: 12px; white-space: pre-line; pointer-events: none; }
</style>
</head>
<body>
<div id="bar"><button id="zoom-in" type="button">zoom in</button><button id="zoom-out" type="button">zoom out</button><button id="whole" type="button">whole line</button> Wheel over the tracks to zoom along the kilometres, drag to pan, double-click for the whole line; hover any object for its values; click a fault to see its place.<span id="view"></span><span id="updated">waiting for the first state</span></div>
<div id="notice" hidden></div>
<div id="plot"></div>
<div id="faults"><h2 id="fault-count"></h2><ol id="fault-list"></ol></div>
<div id="tip" hidden></div>
<script>
)";

}  // namespace

// The route viewer's script goes in the element kPage opened, and the live script goes in a second
// element that follows it; the closing tags then end the document.
std::string live_page() {
  return std::string(kPage) + std::string(plot::route_viewer_script()) + "</script>\n<script>\n" +
         std::string(live_script()) + "</script>\n</body>\n</html>\n";
}

}  // namespace tools::serve
