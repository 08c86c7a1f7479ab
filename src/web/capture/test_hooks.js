// SPDX-License-Identifier: MIT
// Test build only, the page's first script. Keeps the console lines and the
// errors from the very start for drivers that cannot listen to the console
// (classic WebDriver loads the page before it may run a script); tells the
// capture (capture.cpp) what the address asks of the WebGL context, and keeps
// the start-up's steps the capture records.
(function () {
  var log = window.orvaneTest = {console: [], errors: [], startup: []};
  function text(args) { return Array.from(args, String).join(" "); }
  // Every level of the console: a warning or a note is a line of the console too.
  ["log", "info", "warn", "debug", "error"].forEach(function (level) {
    var write = console[level], to = level === "error" ? log.errors : log.console;
    console[level] = function () { to.push(text(arguments)); return write.apply(console, arguments); };
  });
  // "?webgl=none": no context, as in a browser that cannot make one; "?antialias=off": a single-sampled one,
  // as where the browser or its GPU has no multisampling.
  log.noWebGL = /[?&]webgl=none\b/.test(location.search);
  log.singleSampled = /[?&]antialias=off\b/.test(location.search);
  // Each step once, in order against the page's own turns: "context" once the WebGL context is made, then
  // "turn" when the page next runs a task of its own, "picture" at the first texture upload.
  log.step = function (name) {
    if (log.startup.indexOf(name) >= 0) return;
    log.startup.push(name);
    if (name === "context") setTimeout(function () { log.startup.push("turn"); }, 0);
  };
  // "?headset=emulated": an emulated headset, before any script of the page's looks for one. The test's own
  // server serves the emulator (tests/testkit/headset.py); the page users get has none.
  if (/[?&]headset=emulated\b/.test(location.search)) {
    document.write('<script src="iwer.js"><\/script><script src="emulated_headset.js"><\/script>');
  }
  window.addEventListener("error", function (event) { log.errors.push("uncaught: " + event.message); });
  window.addEventListener("unhandledrejection", function (event) {
    log.errors.push("unhandled rejection: " + event.reason);
  });
})();
