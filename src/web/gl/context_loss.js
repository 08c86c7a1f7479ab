// SPDX-License-Identifier: MIT
// A WebGL context may be taken away (a GPU reset, too many contexts, a phone
// asleep) and given back empty. Everything the page holds in WebGL is kept
// here as it is made: each texture's parameters and pictures, and the state
// the program sets once (blending, the clear colour, the viewport, the bound
// texture) and the colour mask of the page's view. When the context is given
// back it is all made again, the textures under the same names for the
// program, and the draws' shaders and buffers by webgl_draw.js; the layer's
// own state (matrices, fog, enables) lives outside WebGL and is untouched.
mergeInto(LibraryManager.library, {
  $OrvaneContextLoss__deps: ['$GL', '$OrvaneDraw'],
  $OrvaneContextLoss: {
    context: null, raw: {},
    // The WebGL calls that make state, each as it was last made; the textures' Map is made in keep(), as
    // the library's objects are written out as literals.
    textures: null, bound: null, calls: {}, caps: {}, pixelStore: {},

    // Wraps the context's state-making methods so that what they make is kept.
    keep: function(context) {
      var k = OrvaneContextLoss;
      if (k.context === context) return;
      k.context = context;
      k.textures = new Map();
      function wrap(name, record) {
        var method = context[name];
        k.raw[name] = method.bind(context);
        context[name] = function() {
          var result = method.apply(context, arguments);
          record.apply(null, [result].concat(Array.prototype.slice.call(arguments)));
          return result;
        };
      }
      wrap('createTexture', function(texture) { if (texture) k.textures.set(texture, {parameters: {}, images: {}}); });
      wrap('deleteTexture', function(_, texture) { k.textures.delete(texture); });
      wrap('bindTexture', function(_, target, texture) { k.bound = texture; });
      wrap('texParameteri', function(_, target, name, value) {
        var kept = k.textures.get(k.bound);
        if (kept) kept.parameters[name] = value;
      });
      wrap('texImage2D', function(_, target, level) {
        var kept = k.textures.get(k.bound), args = Array.prototype.slice.call(arguments, 1);
        var pixels = args[args.length - 1];
        // The pixels are a view of the program's heap, which changes: a copy of them is kept.
        if (ArrayBuffer.isView(pixels)) args[args.length - 1] = pixels.slice();
        if (kept) kept.images[level] = args;
      });
      wrap('pixelStorei', function(_, name, value) { k.pixelStore[name] = value; });
      wrap('enable', function(_, cap) { k.caps[cap] = true; });
      wrap('disable', function(_, cap) { k.caps[cap] = false; });
      ['blendFunc', 'clearColor', 'viewport', 'colorMask', 'activeTexture'].forEach(function(name) {
        wrap(name, function() { k.calls[name] = Array.prototype.slice.call(arguments, 1); });
      });
    },

    // Makes again all that was kept, on the context given back.
    restore: function() {
      var k = OrvaneContextLoss, gl = k.raw, TEXTURE_2D = k.context.TEXTURE_2D;
      var fresh = new Map(), textures = new Map();
      for (var name in k.pixelStore) gl.pixelStorei(+name, k.pixelStore[name]);
      k.textures.forEach(function(kept, old) {
        var texture = gl.createTexture();
        fresh.set(old, texture);
        textures.set(texture, kept);
        gl.bindTexture(TEXTURE_2D, texture);
        for (var parameter in kept.parameters) gl.texParameteri(TEXTURE_2D, +parameter, kept.parameters[parameter]);
        for (var level in kept.images) gl.texImage2D.apply(null, kept.images[level]);
      });
      k.textures = textures;
      // The program names its textures by number; the numbers now stand for the new ones.
      for (var id = 0; id < GL.textures.length; id++) {
        if (fresh.has(GL.textures[id])) GL.textures[id] = fresh.get(GL.textures[id]);
      }
      k.bound = fresh.get(k.bound) || null;
      gl.bindTexture(TEXTURE_2D, k.bound);
      for (var cap in k.caps) (k.caps[cap] ? gl.enable : gl.disable)(+cap);
      for (var call in k.calls) gl[call].apply(null, k.calls[call]);
      if (OrvaneDraw.program) OrvaneDraw.makeObjects();
    },

    // On a loss the page may wait for the context to come back (the default is to give it up); once it is
    // made again, the program is told to go on.
    watch: function(canvas, goOn) {
      canvas.addEventListener('webglcontextlost', function(event) {
        event.preventDefault();
        Module.orvaneContextLost = true;
      });
      canvas.addEventListener('webglcontextrestored', function() {
        OrvaneContextLoss.restore();
        Module.orvaneContextLost = false;
        goOn();
      });
    },
  },
});
