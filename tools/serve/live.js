(function () {
  'use strict';
  // The live page: the state comes from /state, and /events says when there
  // is a newer one. Each new state redraws the plot through the route
  // viewer, which keeps the stretch in view and the object under the
  // pointer, fills the fault panel and says when it was made.
  var plot = document.getElementById('plot');
  var notice = document.getElementById('notice');
  var count = document.getElementById('fault-count');
  var list = document.getElementById('fault-list');
  var updated = document.getElementById('updated');
  var shown = 0, loading = false, again = false;

  function say(text) {
    notice.textContent = text || '';
    notice.hidden = !text;
  }

  function faults(state) {
    count.textContent = state.summary;
    while (list.firstChild) list.removeChild(list.firstChild);
    state.diagnostics.forEach(function (d) {
      var item = document.createElement('li');
      item.className = 'fault ' + d.severity;
      var text = document.createElement('pre');
      text.textContent = d.text;
      item.appendChild(text);
      if (d.metre !== null) {
        item.dataset.metre = d.metre;
        item.title = 'show ' + d.metre + ' m';
        item.addEventListener('click', function () {
          window.routeViewer.openAt(d.metre);
          history.replaceState(null, '', '#m=' + d.metre);
        });
      }
      list.appendChild(item);
    });
    if (state.more) {
      var more = document.createElement('li');
      more.textContent = state.more;
      list.appendChild(more);
    }
  }

  function apply(envelope) {
    if (envelope.version <= shown) return;
    var state = envelope.state;
    document.title = state.title;
    if (state.svg) {
      var first = !plot.querySelector('svg');
      plot.innerHTML = state.svg;
      plot.className = '';
      window.routeViewer.attach(plot.querySelector('svg'), !first);
    } else {
      // Nothing can be drawn: the last picture stays, dimmed, under the
      // notice that says why.
      plot.className = 'stale';
    }
    say(state.problem);
    faults(state);
    shown = envelope.version;
    updated.textContent = 'updated ' + new Date(envelope.updated).toLocaleTimeString();
    document.body.dataset.version = shown;
  }

  function load() {
    if (loading) { again = true; return; }
    loading = true;
    fetch('/state', { cache: 'no-store' }).then(function (r) {
      if (!r.ok) throw new Error('the server answered ' + r.status);
      return r.json();
    }).then(apply).catch(function (e) {
      say('The state could not be read: ' + e.message);
    }).then(function () {
      loading = false;
      if (again) { again = false; load(); }
    });
  }

  var events = new EventSource('/events');
  events.onmessage = function (event) {
    if (+event.data > shown) load();
  };
  events.onerror = function () {
    say('The connection to scenarioc serve is lost; trying again.');
    updated.textContent = 'not updated since the connection was lost';
  };
  events.onopen = function () {
    say('');
    load();
  };
  load();
  document.body.dataset.live = 'ready';
})();
