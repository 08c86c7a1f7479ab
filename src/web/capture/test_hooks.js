// SPDX-License-Identifier: MIT
// Test build only, the page's first script. Keeps the console lines and the
// errors from the very start for drivers that cannot listen to the console
// (classic WebDriver loads the page before it may run a script), and with
// "?webgl=none" in the address no canvas gives a WebGL context, as in a
// browser that cannot make one; with "?antialias=off" every WebGL context
// is single-sampled, as where the browser or its GPU has no multisampling.
// Only the canvas's getContext is wrapped, never a method of a context.
// The start-up's steps are kept in order against the page's own turns: "context"
// when the first WebGL context is made, "turn" when the page next runs a task of
// its own, "picture" at the first texture upload (by the capture, capture.cpp).
(function () {
  var log = window.orvaneTest = {console: [], errors: [], startup: []};
  function text(args) { return Array.prototype.map.call(args, String).join(" "); }
  // Every level of the console: a warning or a note is a line of the console too.
  ["log", "info", "warn", "debug", "error"].forEach(function (level) {
    var write = console[level], to = level === "error" ? log.errors : log.console;
    console[level] = function () { to.push(text(arguments)); return write.apply(console, arguments); };
  });
  window.addEventListener("error", function (event) { log.errors.push("uncaught: " + event.message); });
  window.addEventListener("unhandledrejection", function (event) {
    log.errors.push("unhandled rejection: " + event.reason);
  });
  if (/[?&]antialias=off\b/.test(location.search)) {
    var makeContext = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function (type, attributes) {
      if (!/webgl/.test(type)) return makeContext.apply(this, arguments);
      return makeContext.call(this, type, Object.assign({}, attributes, {antialias: false}));
    };
  }
  if (/[?&]webgl=none\b/.test(location.search)) {
    var getContext = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function (type) {
      return /webgl/.test(type) ? null : getContext.apply(this, arguments);
    };
  }
  var makeFirst = HTMLCanvasElement.prototype.getContext;
  HTMLCanvasElement.prototype.getContext = function (type) {
    var context = makeFirst.apply(this, arguments);
    if (context && /webgl/.test(type) && log.startup.indexOf("context") < 0) {
      log.startup.push("context");
      setTimeout(function () { log.startup.push("turn"); }, 0);
    }
    return context;
  };
})();
