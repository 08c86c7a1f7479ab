// SPDX-License-Identifier: MIT
// Test build only: the blending a draw is made under, as WebGL itself has it,
// for the capture of the arrays (capture.cpp).
mergeInto(LibraryManager.library, {
  $OrvaneBlend: {words: null},
  // Five words at out: blending on, its source and destination factors for colour and for alpha.
  orvane_blend_state__deps: ['$GL', '$OrvaneBlend', '$OrvaneFrame'],
  orvane_blend_state: function(out) {
    var b = OrvaneBlend;
    // WebGL has the blending of this draw only once the calls held before it are issued (same_frame.js).
    OrvaneFrame.release();
    if (!b.words) {
      // WebGL's queries wait for the GPU process, too long for every draw of the dense cloud: the
      // blending is read again after each call that may change it. The prototype's methods, as the
      // context's own send the queued draws first (webgl_draw.js).
      var gl = Object.getPrototypeOf(GLctx);
      if (b.words === null) {
        ['enable', 'disable', 'blendFunc', 'blendFuncSeparate'].forEach(function(name) {
          var method = GLctx[name];
          GLctx[name] = function() { b.words = false; return method.apply(GLctx, arguments); };
        });
      }
      b.words = [gl.isEnabled.call(GLctx, 0x0BE2 /* GL_BLEND */) ? 1 : 0].concat(
        [0x80C9, 0x80C8, 0x80CB, 0x80CA].map(function(name) {  // GL_BLEND_SRC_RGB, _DST_RGB, _SRC_ALPHA, _DST_ALPHA
          return gl.getParameter.call(GLctx, name);
        }));
    }
    HEAPU32.set(b.words, out >> 2);
  },
});
