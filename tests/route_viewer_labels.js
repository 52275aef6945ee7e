// Loaded after the route viewer's script by tests/route_viewer.sh: at each of
// several views, measures every station and board name the browser shows,
// and the line's start and end marks, and reports on <body> whether any two
// overlap: its data-labels is "passed", or "failed: " and what overlapped.
(function () {
  'use strict';
  var svg = document.getElementById('route');
  var viewer = window.routeViewer;
  var faults = [], measured = 0;

  // What the tracks' clip lets show of an element: its box cut to the frame.
  var frame = document.getElementById('stations-frame').getBoundingClientRect();
  function clipped(r) {
    var x0 = Math.max(r.left, frame.left), x1 = Math.min(r.right, frame.right);
    return x1 > x0 ? { left: x0, right: x1, top: r.top, bottom: r.bottom } : null;
  }
  function boxes(selector, alongAxis) {
    var out = [];
    svg.querySelectorAll(selector).forEach(function (el) {
      if (getComputedStyle(el).visibility === 'hidden') return;
      var r = el.getBoundingClientRect();
      // A line's box is its geometry: its stroke is as much of the mark.
      var half = (+el.getAttribute('stroke-width') || 0) / 2;
      r = { left: r.left - half, right: r.right + half, top: r.top - half, bottom: r.bottom + half };
      if (alongAxis) r = clipped(r);
      if (r) out.push({ name: el.textContent || el.getAttribute('class') || el.id, r: r });
    });
    return out;
  }
  function overlap(a, b) {
    // A hundredth of a pixel: what rounding may leave of boxes that only touch.
    return Math.min(a.right, b.right) - Math.max(a.left, b.left) > 0.01 &&
        Math.min(a.bottom, b.bottom) - Math.max(a.top, b.top) > 0.01;
  }

  function check(view) {
    var shown = viewer.view();
    var labels = boxes('#stations text.station-name', true)
        .concat(boxes('#plan-stations text, #plan-boards text, text.line-end-label', false));
    var marks = boxes('#line-start .line-start, #line-end line.line-end', true)
        .concat(boxes('#plan-line-start polyline, #plan-line-end polyline', false));
    measured += labels.length;
    labels.forEach(function (a, i) {
      labels.slice(i + 1).forEach(function (b) {
        if (overlap(a.r, b.r)) faults.push(view + ': "' + a.name + '" overlaps "' + b.name + '"');
      });
      marks.forEach(function (m) {
        if (overlap(a.r, m.r)) faults.push(view + ': "' + a.name + '" overlaps the mark ' + m.name);
      });
    });
    // At the whole line and closer, the page's placement alone keeps the
    // names apart: none of those in view may be hidden.
    if (shown.to - shown.from <= +svg.dataset.metres + 1e-6) {
      svg.querySelectorAll('#stations text.station-name').forEach(function (t) {
        var at = viewer.metreX(+t.dataset.m0);
        if (at >= +svg.dataset.left && at <= +svg.dataset.right &&
            getComputedStyle(t).visibility === 'hidden')
          faults.push(view + ': "' + t.textContent + '" hidden');
      });
    }
  }

  function click(id, times) {
    for (var i = 0; i < times; ++i) document.getElementById(id).click();
  }

  click('whole', 1);
  check('the whole line');
  click('zoom-in', 1);
  check('zoomed in once');
  click('zoom-in', 2);
  check('zoomed in three times');
  viewer.openAt(0);
  check('at the start');
  viewer.openAt(+svg.querySelector('#line-end line.line-end').dataset.m0);
  check('at the end');
  viewer.openAt(+svg.dataset.metres / 2);
  click('zoom-in', 4);
  check('panned to the middle, zoomed in');
  click('zoom-out', 8);
  check('zoomed out past the whole line');
  click('whole', 1);
  check('the whole line again');

  if (!measured) faults.push('no label measured');
  document.body.dataset.labels = faults.length ? 'failed: ' + faults.join('; ') : 'passed';
  document.body.dataset.labelsMeasured = String(measured);
})();
