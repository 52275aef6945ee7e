(function () {
  'use strict';
  var tip = document.getElementById('tip');
  var viewText = document.getElementById('view');

  // One viewer per page. attach() takes a plot's <svg>: the page written by
  // `plot` attaches its one picture; the live page attaches each new picture
  // in turn, keeping the stretch in view and the object under the pointer.
  var svg = null, ns = '', left = 0, right = 0, width = 1, whole = 1, limit = 1;
  var top = 0, bottom = 0, v0 = 0, v1 = 1;
  var moving = [], profiles = [], valueGroups = [], axis = null;
  var highlight = null, planPoints = [], names = [], marks = [];
  var drag = null, pointer = null, hovered = null;

  function x(m) { return left + (m - v0) / (v1 - v0) * width; }
  function km(m) { return +(m / 1000).toFixed(3) + ' km'; }

  function ticks() {
    Array.prototype.slice.call(axis.querySelectorAll('.tick')).forEach(function (t) { t.remove(); });
    var at = +axis.dataset.top, span = v1 - v0;
    var step = Math.pow(10, Math.floor(Math.log10(Math.max(span, 10) / 5)));
    if (span / step > 12) step *= 2;
    if (span / step > 12) step *= 2.5;
    for (var m = Math.ceil(v0 / step) * step; m <= v1 + 1e-6; m += step) {
      var line = document.createElementNS(ns, 'line');
      line.setAttribute('class', 'tick');
      line.setAttribute('x1', x(m)); line.setAttribute('x2', x(m));
      line.setAttribute('y1', at); line.setAttribute('y2', at + 5);
      line.setAttribute('stroke', '#333');
      var label = document.createElementNS(ns, 'text');
      label.setAttribute('class', 'tick');
      label.setAttribute('x', x(m)); label.setAttribute('y', at + 17);
      label.setAttribute('text-anchor', 'middle');
      label.textContent = km(m);
      axis.appendChild(line); axis.appendChild(label);
    }
  }

  // The plan's points stand every 25 m up to the line's end; the stretch in
  // view is laid over them, and hidden when the whole line is shown.
  function planView() {
    if (!highlight) return;
    var last = +highlight.dataset.last, shown = [];
    if (v1 - v0 < whole) {
      planPoints.forEach(function (p, i) {
        var m = Math.min(i * 25, last);
        if (m >= v0 && m <= v1) shown.push(p);
      });
    }
    highlight.setAttribute('points', shown.join(' '));
  }

  function place() {
    moving.forEach(function (el) {
      var x0 = x(+el.dataset.m0);
      switch (el.tagName) {
        case 'rect':
          if (el.dataset.m1 !== undefined) {
            el.setAttribute('x', x0);
            el.setAttribute('width', Math.max(x(+el.dataset.m1) - x0, 1.5));
          } else {
            el.setAttribute('x', x0 - el.dataset.w / 2);
          }
          break;
        case 'circle': el.setAttribute('cx', x0); break;
        case 'path': el.setAttribute('transform', 'translate(' + (x0 - +el.dataset.x) + ' 0)'); break;
        case 'line': el.setAttribute('x1', x0); el.setAttribute('x2', x0); break;
        case 'text': el.setAttribute('x', x0 + +(el.dataset.dx || 0)); break;
      }
    });
    var s = whole / (v1 - v0), tx = left - s * left - v0 * width / (v1 - v0);
    profiles.forEach(function (p) {
      p.setAttribute('transform', 'matrix(' + s + ' 0 0 1 ' + tx + ' 0)');
    });
    // A step's value is shown where it leaves room for the one before.
    valueGroups.forEach(function (g) {
      var last = -1e9;
      g.querySelectorAll('text').forEach(function (t) {
        var tx = +t.getAttribute('x');
        var shown = tx >= left && tx <= right && tx - last >= 28;
        t.setAttribute('visibility', shown ? 'visible' : 'hidden');
        if (shown) last = tx;
      });
    });
    spreadNames();
    ticks();
    planView();
    viewText.textContent = 'showing ' + km(v0) + ' to ' + km(v1);
  }

  // The station names are placed apart, and clear of the line's start and
  // end marks, for the whole line and every closer view: the page keeps
  // their order along the line in each row. Zoomed out past the whole line,
  // a name that would then overlap one further along in its row, or a mark,
  // is hidden with its leader, from the line's end back.
  function spreadNames() {
    var crowded = v1 - v0 > whole + 1e-6, shown = {};
    var held = marks.map(function (mark) {
      var at = x(+mark.dataset.m0);
      return [at - 3, at + 5];
    });
    names.forEach(function (t) {
      var visible = true;
      if (crowded) {
        var w = +t.dataset.w, at = +t.getAttribute('x');
        var x0 = t.getAttribute('text-anchor') === 'end' ? at + 2 - w : at - 2;
        var row = shown[t.dataset.row] || (shown[t.dataset.row] = held.slice());
        visible = row.every(function (h) { return x0 + w <= h[0] || h[1] <= x0; });
        if (visible) row.push([x0, x0 + w]);
      }
      var state = visible ? 'visible' : 'hidden', leader = t.previousElementSibling;
      t.setAttribute('visibility', state);
      if (leader && leader.getAttribute('class') === 'leader') leader.setAttribute('visibility', state);
    });
  }

  function show(from, to) {
    if (!svg) return;
    var span = Math.min(Math.max(to - from, 100), limit);
    from = Math.min(Math.max(from, 0), limit - span);
    v0 = from; v1 = from + span;
    place();
  }
  // Zooms by `factor` keeping the metre under page x where it is.
  function zoomAt(px, factor) {
    var f = (px - left) / width, m = v0 + f * (v1 - v0), span = (v1 - v0) * factor;
    show(m - f * span, m - f * span + span);
  }
  // About two kilometres around `metre`.
  function openAt(metre) { show(metre - 1000, metre + 1000); }
  function point(event) {
    var p = svg.createSVGPoint();
    p.x = event.clientX; p.y = event.clientY;
    return p.matrixTransform(svg.getScreenCTM().inverse());
  }
  function onTracks(p) { return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom; }

  // What the box shows for an object: its hover text, and for a stretch of
  // the height profile the height at the metre under the pointer.
  function info(el, cx, cy) {
    var text = el.dataset.info;
    if (el.dataset.h0 !== undefined) {
      var m0 = +el.dataset.m0, m1 = +el.dataset.m1;
      var m = Math.min(Math.max(v0 + (point({ clientX: cx, clientY: cy }).x - left) / width * (v1 - v0), m0), m1);
      var h = +el.dataset.h0 + (+el.dataset.h1 - +el.dataset.h0) * (m - m0) / (m1 - m0);
      text = 'height at ' + Math.round(m) + ' m: ' + h.toFixed(1) + ' m\n' + text;
    }
    return text;
  }
  // An object by what it is: its track, its kind and its metre, so that the
  // same object is found again in a new picture.
  function keyOf(el) {
    var group = el.parentNode.closest('[id]');
    return (group ? group.id : '') + '|' + el.getAttribute('class') + '|' + el.dataset.m0;
  }
  function hover(target, cx, cy) {
    var el = target && target.closest ? target.closest('[data-info]') : null;
    hovered = el ? keyOf(el) : null;
    if (!el) { tip.hidden = true; return; }
    tip.textContent = info(el, cx, cy);
    tip.hidden = false;
    tip.style.left = Math.min(cx + 14, window.innerWidth - tip.offsetWidth - 4) + 'px';
    tip.style.top = Math.min(cy + 14, window.innerHeight - tip.offsetHeight - 4) + 'px';
  }

  function attach(newSvg, keepView) {
    svg = newSvg;
    ns = svg.namespaceURI;
    left = +svg.dataset.left; right = +svg.dataset.right; width = right - left;
    whole = +svg.dataset.metres; limit = Math.max(+svg.dataset.trackMetres, whole);
    var clip = svg.querySelector('#along-clip rect');
    top = +clip.getAttribute('y'); bottom = top + +clip.getAttribute('height');
    moving = Array.prototype.slice.call(svg.querySelectorAll('[data-m0]'));
    moving.forEach(function (el) {
      if (el.tagName === 'rect' && !el.hasAttribute('data-m1')) el.dataset.w = el.getAttribute('width');
    });
    profiles = Array.prototype.slice.call(svg.querySelectorAll('polyline.profile'));
    valueGroups = Array.prototype.slice.call(svg.querySelectorAll('g[id$="-values"]'));
    // From the line's end back, as the page placed them.
    names = Array.prototype.slice.call(svg.querySelectorAll('#stations text.station-name')).sort(function (a, b) {
      return +b.dataset.m0 - +a.dataset.m0;
    });
    marks = Array.prototype.slice.call(svg.querySelectorAll('#line-start .line-start, #line-end line.line-end'));
    axis = svg.querySelector('#distance-axis');
    var plan = svg.querySelector('#plan');
    highlight = svg.querySelector('#plan-view');
    planPoints = plan ? plan.getAttribute('points').split(' ') : [];
    // The hover texts leave their <title> for a box that shows at once.
    svg.querySelectorAll('title').forEach(function (t) {
      t.parentNode.dataset.info = t.textContent;
      t.remove();
    });
    svg.addEventListener('wheel', function (event) {
      var p = point(event);
      if (!onTracks(p)) return;
      event.preventDefault();
      zoomAt(p.x, event.deltaY > 0 ? 1.25 : 0.8);
    }, { passive: false });
    svg.addEventListener('mousedown', function (event) {
      var p = point(event);
      if (onTracks(p)) drag = { x: p.x, v0: v0, v1: v1 };
    });
    svg.addEventListener('dblclick', function () { show(0, whole); });
    svg.addEventListener('mouseleave', function () { tip.hidden = true; pointer = null; });
    if (keepView && v1 > v0) show(v0, v1); else show(0, whole);
    // The object hovered before is hovered again, where it now stands; when
    // it is gone, whatever is under the pointer.
    if (pointer) {
      var wanted = hovered, same = wanted && Array.prototype.filter.call(
          svg.querySelectorAll('[data-info]'), function (el) { return keyOf(el) === wanted; })[0];
      hover(same || document.elementFromPoint(pointer.x, pointer.y), pointer.x, pointer.y);
    }
  }

  window.addEventListener('mousemove', function (event) {
    if (svg && svg.contains(event.target)) {
      pointer = { x: event.clientX, y: event.clientY };
      hover(event.target, event.clientX, event.clientY);
    }
    if (!drag) return;
    var dm = (point(event).x - drag.x) / width * (drag.v1 - drag.v0);
    show(drag.v0 - dm, drag.v1 - dm);
  });
  window.addEventListener('mouseup', function () { drag = null; });
  document.getElementById('zoom-in').addEventListener('click', function () { zoomAt(left + width / 2, 0.5); });
  document.getElementById('zoom-out').addEventListener('click', function () { zoomAt(left + width / 2, 2); });
  document.getElementById('whole').addEventListener('click', function () { show(0, whole); });

  // "#m=12345" opens the page around metre 12,345.
  function hashMetre() {
    var found = /^#m=(\d+)$/.exec(location.hash);
    return found ? +found[1] : null;
  }
  window.addEventListener('hashchange', function () {
    var m = hashMetre();
    if (m !== null) openAt(m);
  });

  window.routeViewer = {
    attach: function (newSvg, keepView) {
      var first = !svg;
      attach(newSvg, keepView);
      if (first && hashMetre() !== null) openAt(hashMetre());
    },
    openAt: openAt,
    view: function () { return { from: v0, to: v1 }; },
    metreX: function (m) { return x(m); }
  };

  var route = document.getElementById('route');
  if (route) window.routeViewer.attach(route, false);
  // "#selftest" drives the viewer once, for the browser check: zoom into the
  // middle, pan, and hover the first signal in view; the stretch in view must
  // show on the plan. The outcome lands on <body>.
  if (route && location.hash === '#selftest') {
    zoomAt(left + width / 2, 0.25);
    var before = v0;
    show(v0 + 1000, v1 + 1000);
    var signal = Array.prototype.filter.call(svg.querySelectorAll('#signals .signal'), function (c) {
      return x(+c.dataset.m0) > left && x(+c.dataset.m0) < right;
    })[0];
    var box = signal.getBoundingClientRect();
    hover(signal, box.left, box.top);
    var ok = v1 - v0 < whole / 3 && v0 > before && !tip.hidden &&
        /:\d+|cell \d+/.test(tip.textContent) &&
        (!highlight || highlight.getAttribute('points') !== '');
    document.body.dataset.selftest = ok ? 'passed' : 'failed';
  }
  document.body.dataset.viewer = 'ready';
})();
