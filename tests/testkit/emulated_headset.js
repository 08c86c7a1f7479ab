// SPDX-License-Identifier: MIT
// The test page's emulated headset: iwer's Meta Quest 3 with both eyes drawn,
// installed before any script of the page looks for a headset (the test hooks
// load it where the address asks, src/web/capture/test_hooks.js), and the
// measures a test takes inside a headset frame, right after the page drew it:
// the drawing buffer is gone once the browser has shown it.
(function () {
  var test = window.orvaneTest;
  test.violations = [];
  window.addEventListener('securitypolicyviolation', function (e) {
    test.violations.push([e.effectiveDirective || e.violatedDirective, e.blockedURI].join(' '));
  }, true);
  // The emulator's own faults (iwer reads the context's clear colour in the frame after the context is lost),
  // told apart from the page's.
  test.emulatorErrors = [];
  window.addEventListener('error', function (e) {
    if (/\/iwer\.js$/.test(e.filename || '')) test.emulatorErrors.push('uncaught: ' + e.message);
  });
  var device = test.headset = new IWER.XRDevice(IWER.metaQuest3, {stereoEnabled: true, visibilityMask: null});
  device.installRuntime({forceInstall: true});

  function pixels(gl, width, height) {
    var data = new Uint8Array(4 * width * height);
    gl.readPixels(0, 0, width, height, gl.RGBA, gl.UNSIGNED_BYTE, data);
    return data;
  }

  // The screen's texture as the program's frame was copied into it (1024 x 576, rows from the bottom).
  function frameCopied(gl) {
    var fb = gl.createFramebuffer();
    gl.bindFramebuffer(gl.FRAMEBUFFER, fb);
    gl.framebufferTexture2D(gl.FRAMEBUFFER, gl.COLOR_ATTACHMENT0, gl.TEXTURE_2D, OrvaneHeadsetScreen.texture, 0);
    var data = pixels(gl, 1024, 576);
    gl.bindFramebuffer(gl.FRAMEBUFFER, null);
    gl.deleteFramebuffer(fb);
    return data;
  }

  // Where the projection of a view puts a point of the room, in the layer's pixels (from the bottom).
  function projected(view, viewport, p) {
    var m = OrvaneHeadsetScreen.times(view.projectionMatrix, view.transform.inverse.matrix);
    var c = [0, 1, 2, 3].map(function (r) { return m[r] * p[0] + m[4 + r] * p[1] + m[8 + r] * p[2] + m[12 + r]; });
    return [viewport.x + (c[0] / c[3] + 1) / 2 * viewport.width, viewport.y + (c[1] / c[3] + 1) / 2 * viewport.height];
  }

  // The bounds of what differs from the room in the view's viewport: [left, bottom, right, top), or null.
  function seen(layer, width, v, room) {
    var b = null;
    for (var y = v.y; y < v.y + v.height; y++)
      for (var x = v.x; x < v.x + v.width; x++) {
        var i = 4 * (y * width + x);
        if (Math.abs(layer[i] - room) + Math.abs(layer[i + 1] - room) + Math.abs(layer[i + 2] - room) <= 6) continue;
        if (!b) b = [x, y, x + 1, y + 1];
        b = [Math.min(b[0], x), Math.min(b[1], y), Math.max(b[2], x + 1), Math.max(b[3], y + 1)];
      }
    return b;
  }

  // The view's rectangle [left, bottom, right, top) resampled (bilinear) to an eye's 512 x 576, against each
  // half of the frame: the mean difference over the channels and the share of pixels more than 32 apart.
  function against(layer, width, rect, frame) {
    var out = {left: [0, 0], right: [0, 0]};
    var sx = (rect[2] - rect[0]) / 512, sy = (rect[3] - rect[1]) / 576;
    for (var y = 0; y < 576; y++) {
      var fy = rect[1] + (y + 0.5) * sy - 0.5, y0 = Math.floor(fy), ty = fy - y0;
      for (var x = 0; x < 512; x++) {
        var fx = rect[0] + (x + 0.5) * sx - 0.5, x0 = Math.floor(fx), tx = fx - x0;
        var i00 = 4 * (y0 * width + x0), i10 = i00 + 4, i01 = i00 + 4 * width, i11 = i01 + 4;
        var dl = 0, dr = 0;
        for (var c = 0; c < 3; c++) {
          var g = (layer[i00 + c] * (1 - tx) + layer[i10 + c] * tx) * (1 - ty) +
                  (layer[i01 + c] * (1 - tx) + layer[i11 + c] * tx) * ty;
          // The left eye's picture is the frame's right half.
          dl = Math.max(dl, Math.abs(g - frame[4 * (y * 1024 + 512 + x) + c]));
          dr = Math.max(dr, Math.abs(g - frame[4 * (y * 1024 + x) + c]));
        }
        out.left[0] += dl; out.right[0] += dr;
        if (dl > 32) out.left[1]++;
        if (dr > 32) out.right[1]++;
      }
    }
    ['left', 'right'].forEach(function (e) { out[e] = [out[e][0] / (512 * 576), out[e][1] / (512 * 576)]; });
    return out;
  }

  // In the next headset frame, after the page drew it: for each view its eye, its viewport, where the
  // projection puts the given corners of the screen, the bounds of what is not the room, and, where asked,
  // the predicted rectangle resampled against the program's two eye pictures; and the page's counts.
  test.headsetFrame = function (corners, room, compare) {
    var headset = OrvaneHeadset, session = headset.session;
    return new Promise(function (done) {
      session.requestAnimationFrame(function (time, frame) {
        var gl = OrvaneWebGL.gl, layer = session.renderState.baseLayer;
        var width = gl.drawingBufferWidth, height = gl.drawingBufferHeight;
        var drawn = pixels(gl, width, height), copied = compare && frameCopied(gl);
        var pose = frame.getViewerPose(headset.space);
        var views = pose.views.map(function (view) {
          var v = layer.getViewport(view);
          var at = corners[view.eye === 'right' ? 1 : 0].map(function (p) { return projected(view, v, p); });
          var xs = at.map(function (p) { return p[0]; }), ys = at.map(function (p) { return p[1]; });
          var rect = [Math.min.apply(null, xs), Math.min.apply(null, ys), Math.max.apply(null, xs), Math.max.apply(null, ys)];
          var out = {eye: view.eye, viewport: [v.x, v.y, v.width, v.height], rect: rect,
                     seen: seen(drawn, width, v, room)};
          if (compare) out.against = against(drawn, width, rect, copied);
          return out;
        });
        // The main thread's time of drawing the screen again for this pose, the median of a few.
        // The main thread's time of drawing the screen again for this pose: the median of 9 runs of 50
        // (a browser's clock counts in steps of 0.1 ms or more, outside an isolated page).
        var times = [], drawn_frames = OrvaneHeadsetScreen.frames;
        for (var n = 0; n < 9 && compare; n++) {
          var t0 = performance.now();
          for (var k = 0; k < 50; k++) OrvaneHeadsetScreen.draw(pose, layer);
          times.push((performance.now() - t0) / 50);
        }
        OrvaneHeadsetScreen.frames = drawn_frames;
        times.sort(function (a, b) { return a - b; });
        done({views: views, frames: OrvaneHeadsetScreen.frames, pictures: OrvaneHeadsetScreen.pictures,
              drawMs: times.length ? times[4] : null, copied: compare && base64(copied)});
      });
    });
  };

  function base64(data) {
    var s = '';
    for (var i = 0; i < data.length; i += 0x8000) s += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
    return btoa(s);
  }

  // The layer as drawn in the next headset frame, as base64 of its RGBA rows from the bottom.
  test.headsetPixels = function () {
    var session = OrvaneHeadset.session;
    return new Promise(function (done) {
      session.requestAnimationFrame(function () {
        var gl = OrvaneWebGL.gl;
        done([gl.drawingBufferWidth, gl.drawingBufferHeight,
              base64(pixels(gl, gl.drawingBufferWidth, gl.drawingBufferHeight))]);
      });
    });
  };
})();
