// SPDX-License-Identifier: MIT
// The headset view's drawing on the page's one WebGL context (webgl_backend.js
// draws the program's frame). The program's frame is replayed as drawn into the
// canvas's own multisampled drawing buffer, and each frame sent is copied from
// there into the screen's texture: the copy resolves the samples, so the screen
// keeps the multisampled picture on WebGL 1, which has no multisampled
// renderbuffer. Each headset frame then draws only the screen, once per view,
// from that texture; a program frame that did not change is not drawn again.
var LibraryOrvaneHeadset = {
  $OrvaneHeadsetScreen__deps: ['$OrvaneWebGL'],
  $OrvaneHeadsetScreen: {
    program: null, buffer: null, texture: null, eye: null,
    // Program frames copied onto the screen, and headset frames drawn.
    pictures: 0, frames: 0,
    // The dark room around the screen: lighter than the picture's black, so that the screen's edge shows.
    room: [0.03, 0.03, 0.03],

    vertexShader: [
      'attribute vec3 a_position;', 'attribute vec2 a_texcoord;', 'uniform mat4 u_eye;',
      'varying vec2 v_texcoord;',
      'void main() { v_texcoord = a_texcoord; gl_Position = u_eye * vec4(a_position, 1.0); }'].join('\n'),
    fragmentShader: [
      'precision mediump float;', 'uniform sampler2D u_picture;', 'varying vec2 v_texcoord;',
      'void main() { gl_FragColor = vec4(texture2D(u_picture, v_texcoord).rgb, 1.0); }'].join('\n'),

    // At the session's start: the screen's program, its eight corners (two eyes' quads) and its texture.
    make: function() {
      var s = OrvaneHeadsetScreen, gl = OrvaneWebGL.gl;
      s.program = gl.createProgram();
      [[gl.VERTEX_SHADER, s.vertexShader], [gl.FRAGMENT_SHADER, s.fragmentShader]].forEach(function(p) {
        var shader = gl.createShader(p[0]);
        gl.shaderSource(shader, p[1]);
        gl.compileShader(shader);
        gl.attachShader(s.program, shader);
      });
      gl.bindAttribLocation(s.program, 0, 'a_position');
      gl.bindAttribLocation(s.program, 1, 'a_texcoord');
      gl.linkProgram(s.program);
      if (!gl.getProgramParameter(s.program, gl.LINK_STATUS)) throw 'headset: ' + gl.getProgramInfoLog(s.program);
      s.eye = gl.getUniformLocation(s.program, 'u_eye');
      s.buffer = gl.createBuffer();
      gl.bindBuffer(gl.ARRAY_BUFFER, s.buffer);
      gl.bufferData(gl.ARRAY_BUFFER, 4 * 40, gl.DYNAMIC_DRAW);
      var bound = gl.getParameter(gl.TEXTURE_BINDING_2D);
      s.texture = gl.createTexture();
      gl.bindTexture(gl.TEXTURE_2D, s.texture);
      gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, 1024, 576, 0, gl.RGBA, gl.UNSIGNED_BYTE, null);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.LINEAR);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.LINEAR);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
      gl.bindTexture(gl.TEXTURE_2D, bound);
      s.pictures = s.frames = 0;
    },
    forget: function() {
      var s = OrvaneHeadsetScreen, gl = OrvaneWebGL.gl;
      if (s.program && !gl.isContextLost()) {
        gl.deleteProgram(s.program);
        gl.deleteBuffer(s.buffer);
        gl.deleteTexture(s.texture);
      }
      s.program = s.buffer = s.texture = null;
    },

    // a * b of two column-major 4 x 4 matrices.
    times: function(a, b) {
      var m = new Float32Array(16);
      for (var c = 0; c < 4; c++)
        for (var r = 0; r < 4; r++)
          m[4 * c + r] = a[r] * b[4 * c] + a[4 + r] * b[4 * c + 1] + a[8 + r] * b[4 * c + 2] + a[12 + r] * b[4 * c + 3];
      return m;
    },

    // One headset frame: the room, then the screen in each view, its eye's quad (the left one for a view of
    // no eye). The backend's state that the screen changes is given back.
    draw: function(pose, layer) {
      var s = OrvaneHeadsetScreen, w = OrvaneWebGL, gl = w.gl;
      var bound = gl.getParameter(gl.TEXTURE_BINDING_2D);
      gl.bindFramebuffer(gl.FRAMEBUFFER, layer.framebuffer);
      gl.colorMask(true, true, true, true);
      gl.disable(gl.BLEND);
      gl.clearColor(s.room[0], s.room[1], s.room[2], 1);
      gl.clear(gl.COLOR_BUFFER_BIT | gl.DEPTH_BUFFER_BIT);
      gl.useProgram(s.program);
      gl.bindBuffer(gl.ARRAY_BUFFER, s.buffer);
      gl.vertexAttribPointer(0, 3, gl.FLOAT, false, 20, 0);
      gl.vertexAttribPointer(1, 2, gl.FLOAT, false, 20, 12);
      gl.disableVertexAttribArray(2);
      gl.disableVertexAttribArray(3);
      gl.bindTexture(gl.TEXTURE_2D, s.texture);
      pose.views.forEach(function(view) {
        var v = layer.getViewport(view);
        gl.viewport(v.x, v.y, v.width, v.height);
        gl.uniformMatrix4fv(s.eye, false, s.times(view.projectionMatrix, view.transform.inverse.matrix));
        gl.drawArrays(gl.TRIANGLE_STRIP, view.eye === 'right' ? 4 : 0, 4);
      });
      w.buffers.forEach(function(b, i) {
        gl.bindBuffer(gl.ARRAY_BUFFER, b.buffer);
        gl.enableVertexAttribArray(i);
        gl.vertexAttribPointer(i, b.size, gl.FLOAT, false, 0, 0);
      });
      gl.useProgram(w.program);
      gl.bindTexture(gl.TEXTURE_2D, bound);
      gl.bindFramebuffer(gl.FRAMEBUFFER, null);
      s.frames++;
    },
  },

  orvane_webgl_headset_picture: function(corners) {
    var s = OrvaneHeadsetScreen, gl = OrvaneWebGL.gl;
    if (!s.program) return;
    var bound = gl.getParameter(gl.TEXTURE_BINDING_2D);
    gl.bindTexture(gl.TEXTURE_2D, s.texture);
    gl.copyTexSubImage2D(gl.TEXTURE_2D, 0, 0, 0, 0, 0, 1024, 576);
    gl.bindTexture(gl.TEXTURE_2D, bound);
    gl.bindBuffer(gl.ARRAY_BUFFER, s.buffer);
    gl.bufferSubData(gl.ARRAY_BUFFER, 0, HEAPF32.subarray(corners >> 2, (corners >> 2) + 40));
    s.pictures++;
  },
};
autoAddDeps(LibraryOrvaneHeadset, '$OrvaneHeadsetScreen');
mergeInto(LibraryManager.library, LibraryOrvaneHeadset);
