// SPDX-License-Identifier: MIT
// Draws the gathered GL 1.x arrays with WebGL directly, with the fixed-function
// state the program uses, read from the GL emulation: both matrices, linear fog
// and a modulated 2D texture. The emulation's own client-array path sets up and
// tears down its shader's attributes on every draw, which the dense cloud's
// 13,000 draws per frame cannot afford.
//
// Draws are queued with a copy of that state and sent together: one upload of
// all their vertices, then one drawArrays each, in order. The queue is sent
// before any other WebGL call (clear, viewport, texture binding ...), before
// a draw under other state, and before the program yields to the browser.
mergeInto(LibraryManager.library, {
  $OrvaneDraw__deps: ['$GL', '$GLImmediate', '$GLEmulation'],
  $OrvaneDraw: {
    gl: null, program: null, buffer: null, capacity: 0, u: null,
    // The queue: vertex bytes, the draws (mode, first, count), and the state they were made under.
    bytes: null, used: 0, draws: [], state: null,

    vertexShader: [
      'attribute vec3 a_position;', 'attribute vec4 a_colour;', 'attribute vec2 a_texcoord;',
      'uniform mat4 u_modelview;', 'uniform mat4 u_projection;',
      'varying vec4 v_colour;', 'varying vec2 v_texcoord;', 'varying float v_fog_coord;',
      'void main() {',
      '  vec4 eye = u_modelview * vec4(a_position, 1.0);',
      '  gl_Position = u_projection * eye;',
      '  gl_PointSize = 1.0;',
      '  v_colour = a_colour;', '  v_texcoord = a_texcoord;',
      // The fog coordinate of the fixed-function pipeline: the eye distance along z.
      '  v_fog_coord = abs(eye.z);',
      '}'].join('\n'),
    fragmentShader: [
      'precision highp float;',
      'uniform sampler2D u_texture;', 'uniform bool u_texturing;',
      'uniform bool u_fog;', 'uniform float u_fog_start;', 'uniform float u_fog_end;', 'uniform vec3 u_fog_colour;',
      'varying vec4 v_colour;', 'varying vec2 v_texcoord;', 'varying float v_fog_coord;',
      'void main() {',
      '  vec4 colour = v_colour;',
      '  if (u_texturing) colour *= texture2D(u_texture, v_texcoord);',  // GL_MODULATE
      '  if (u_fog) {',
      '    float f = clamp((u_fog_end - v_fog_coord) / (u_fog_end - u_fog_start), 0.0, 1.0);',
      '    colour.rgb = mix(u_fog_colour, colour.rgb, f);',
      '  }',
      '  gl_FragColor = colour;',
      '}'].join('\n'),

    compile: function(gl, type, source) {
      var shader = gl.createShader(type);
      gl.shaderSource(shader, source);
      gl.compileShader(shader);
      if (!gl.getShaderParameter(shader, gl.COMPILE_STATUS)) throw 'shader: ' + gl.getShaderInfoLog(shader);
      return shader;
    },

    setUp: function(context) {
      var d = OrvaneDraw;
      // Our own calls go to the context's methods; everybody else's send the queue first.
      var gl = d.gl = {};
      for (var name in context) {
        var value = context[name];
        if (typeof value !== 'function') {
          if (typeof value === 'number') gl[name] = value;
          continue;
        }
        gl[name] = value.bind(context);
        context[name] = (function(method) {
          return function() {
            if (d.draws.length) d.send();
            return method.apply(context, arguments);
          };
        })(value);
      }
      var program = gl.createProgram();
      gl.attachShader(program, d.compile(gl, gl.VERTEX_SHADER, d.vertexShader));
      gl.attachShader(program, d.compile(gl, gl.FRAGMENT_SHADER, d.fragmentShader));
      gl.bindAttribLocation(program, 0, 'a_position');
      gl.bindAttribLocation(program, 1, 'a_colour');
      gl.bindAttribLocation(program, 2, 'a_texcoord');
      gl.linkProgram(program);
      if (!gl.getProgramParameter(program, gl.LINK_STATUS)) throw 'program: ' + gl.getProgramInfoLog(program);
      d.program = program;
      d.u = {};
      ['u_modelview', 'u_projection', 'u_texture', 'u_texturing', 'u_fog', 'u_fog_start', 'u_fog_end',
       'u_fog_colour'].forEach(function(name) { d.u[name] = gl.getUniformLocation(program, name); });
      d.buffer = gl.createBuffer();
      d.bytes = new Uint8Array(1 << 16);
    },

    // The state a draw depends on besides WebGL's own.
    sameState: function(s) {
      var e = GLEmulation, v = GLImmediate.matrixVersion;
      return s.modelviewVersion === v[0] && s.projectionVersion === v[1] && s.fog === e.fogEnabled &&
             s.fogStart === e.fogStart && s.fogEnd === e.fogEnd &&
             s.texturing === (GLImmediate.TexEnvJIT.getTexUnitType(0) == 0x0DE1 /* GL_TEXTURE_2D */);
    },

    currentState: function() {
      var e = GLEmulation, v = GLImmediate.matrixVersion, c = e.fogColor;
      return {
        modelviewVersion: v[0], projectionVersion: v[1],
        modelview: new Float32Array(GLImmediate.matrix[0]), projection: new Float32Array(GLImmediate.matrix[1]),
        fog: e.fogEnabled, fogStart: e.fogStart, fogEnd: e.fogEnd, fogColour: [c[0], c[1], c[2]],
        texturing: GLImmediate.TexEnvJIT.getTexUnitType(0) == 0x0DE1 /* GL_TEXTURE_2D */
      };
    },

    queue: function(mode, pointer, count) {
      var d = OrvaneDraw;
      if (d.draws.length && !d.sameState(d.state)) d.send();
      if (!d.draws.length) d.state = d.currentState();
      var bytes = 36 * count;
      if (d.used + bytes > d.bytes.length) {
        var larger = new Uint8Array(Math.max(2 * d.bytes.length, d.used + bytes));
        larger.set(d.bytes.subarray(0, d.used));
        d.bytes = larger;
      }
      d.bytes.set(HEAPU8.subarray(pointer, pointer + bytes), d.used);
      d.draws.push(mode, d.used / 36, count);
      d.used += bytes;
    },

    send: function() {
      var d = OrvaneDraw, gl = d.gl, s = d.state, u = d.u;
      var draws = d.draws;
      d.draws = [];
      gl.useProgram(d.program);
      gl.bindBuffer(gl.ARRAY_BUFFER, d.buffer);
      if (d.used > d.capacity) {
        d.capacity = d.bytes.length;
        gl.bufferData(gl.ARRAY_BUFFER, d.capacity, gl.STREAM_DRAW);
      }
      gl.bufferSubData(gl.ARRAY_BUFFER, 0, d.bytes.subarray(0, d.used));
      d.used = 0;
      for (var i = 0; i < 3; i++) gl.enableVertexAttribArray(i);
      gl.vertexAttribPointer(0, 3, gl.FLOAT, false, 36, 0);
      gl.vertexAttribPointer(1, 4, gl.FLOAT, false, 36, 12);
      gl.vertexAttribPointer(2, 2, gl.FLOAT, false, 36, 28);
      gl.uniformMatrix4fv(u.u_modelview, false, s.modelview);
      gl.uniformMatrix4fv(u.u_projection, false, s.projection);
      gl.uniform1i(u.u_fog, s.fog ? 1 : 0);
      gl.uniform1f(u.u_fog_start, s.fogStart);
      gl.uniform1f(u.u_fog_end, s.fogEnd);
      gl.uniform3f(u.u_fog_colour, s.fogColour[0], s.fogColour[1], s.fogColour[2]);
      gl.uniform1i(u.u_texturing, s.texturing ? 1 : 0);
      gl.uniform1i(u.u_texture, 0);
      for (var k = 0; k < draws.length; k += 3) gl.drawArrays(draws[k], draws[k + 1], draws[k + 2]);
    },
  },

  // The vertices are WebVertex records: x y z, r g b a, s t (36 bytes).
  orvane_webgl_draw__deps: ['$OrvaneDraw', '$GLImmediateSetup'],
  orvane_webgl_draw: function(mode, pointer, count) {
    if (!OrvaneDraw.program) OrvaneDraw.setUp(GLctx);
    OrvaneDraw.queue(mode, pointer, count);
  },

  // Test build: the state a draw is made under, 40 words at out: fog on, start and end; blending on,
  // its source and destination factors for colour and for alpha; the modelview and the projection
  // matrix as WebGL takes them, in float.
  $OrvaneState: {blend: null},
  orvane_webgl_state__deps: ['$GLEmulation', '$GLImmediate', '$GLImmediateSetup', '$OrvaneState'],
  orvane_webgl_state: function(out) {
    var e = GLEmulation, at = out >> 2;
    HEAPU32[at] = e.fogEnabled ? 1 : 0;
    HEAPF32[at + 1] = e.fogStart;
    HEAPF32[at + 2] = e.fogEnd;
    if (!OrvaneState.blend) {
      // WebGL's queries wait for the GPU process, too long for every draw of the dense cloud: the
      // blending is read again after each call that may change it. The prototype's methods, as the
      // context's own send the queue first.
      var gl = Object.getPrototypeOf(GLctx);
      if (OrvaneState.blend === null) {
        ['enable', 'disable', 'blendFunc', 'blendFuncSeparate'].forEach(function(name) {
          var method = GLctx[name];
          GLctx[name] = function() { OrvaneState.blend = false; return method.apply(GLctx, arguments); };
        });
      }
      OrvaneState.blend = [gl.isEnabled.call(GLctx, 0x0BE2 /* GL_BLEND */) ? 1 : 0].concat(
        [0x80C9, 0x80C8, 0x80CB, 0x80CA].map(function(name) {  // GL_BLEND_SRC_RGB, _DST_RGB, _SRC_ALPHA, _DST_ALPHA
          return gl.getParameter.call(GLctx, name);
        }));
    }
    HEAPU32.set(OrvaneState.blend, at + 3);
    HEAPF32.set(GLImmediate.matrix[0], at + 8);
    HEAPF32.set(GLImmediate.matrix[1], at + 24);
  },

  orvane_webgl_send__deps: ['$OrvaneDraw'],
  orvane_webgl_send: function() {
    if (OrvaneDraw.draws.length) OrvaneDraw.send();
  },
});
