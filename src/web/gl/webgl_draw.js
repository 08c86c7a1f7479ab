// SPDX-License-Identifier: MIT
// Draws the gathered GL 1.x arrays with WebGL 1 directly, with the fixed-function
// state the program uses (fixed_function.h): both matrices, linear fog and a
// modulated 2D texture. The dense cloud makes 13,000 brackets a frame, too many
// for a draw each.
//
// Draws are queued with a copy of that state and sent together: one upload of
// all their vertices, then as few drawArrays as the order allows. Points and
// lines join one GL_LINES draw, strips and triangles one GL_TRIANGLES draw, as
// long as brackets of one kind follow each other under the same state; nothing
// is reordered, since blending without a depth test shows the drawing order.
// A point becomes a one-pixel segment: under multisampling GL covers a size-1
// point as a 1 x 1 square and a width-1 line as a rectangle 1 wide, so a
// segment across the point's centre covers the same samples. Without
// multisampling the segment is put where it lights the point's own pixel.
// The queue is sent before any other WebGL call (clear, viewport, texture
// binding ...), before a draw under other state, and before the program
// yields to the browser; a frame that repeats the last one shown is not
// sent at all (same_frame.js).
mergeInto(LibraryManager.library, {
  $OrvaneDraw__deps: ['$GL', '$OrvaneFrame'],
  $OrvaneDraw: {
    gl: null, program: null, shaders: null, buffer: null, endBuffer: null, capacity: 0, u: null, multisample: true,
    // The queue: vertices (nine floats each), each vertex's point end (0 for
    // none, -0.5 or +0.5 for the two ends of a point's segment), the draws
    // (mode, first, count), and the state they were made under with its version.
    floats: null, ends: null, used: 0, draws: [], state: null, version: -1,
    // The words of a send (send()), kept for the next one.
    words: null,

    vertexShader: [
      'attribute vec3 a_position;', 'attribute vec4 a_colour;', 'attribute vec2 a_texcoord;',
      'attribute float a_point_end;',
      'uniform mat4 u_modelview;', 'uniform mat4 u_projection;',
      'uniform vec2 u_viewport;', 'uniform bool u_multisample;',
      'varying vec4 v_colour;', 'varying vec2 v_texcoord;', 'varying float v_fog_coord;',
      'void main() {',
      '  vec4 eye = u_modelview * vec4(a_position, 1.0);',
      '  vec4 clip = u_projection * eye;',
      '  if (a_point_end != 0.0) {',
      '    if (u_multisample) {',
      // Half a pixel to either side of the centre, along x.
      '      clip.x += a_point_end * 2.0 / u_viewport.x * clip.w;',
      '    } else {',
      // The pixel GL lights for the point: where its window position falls once snapped to the
      // rasteriser's grid of 1/256 pixel (llvmpipe's and D3D10-class GPUs'), so that a point just
      // short of a pixel border lands beyond it as there. Then along the centre row of that pixel,
      // from inside it to inside the next one: only that pixel whether the rasteriser takes pixel
      // centres or exits of diamonds.
      '      vec2 window = (clip.xy / clip.w * 0.5 + 0.5) * u_viewport;',
      '      vec2 pixel = floor(floor(window * 256.0 + 0.5) / 256.0);',
      '      vec2 at = pixel + vec2(a_point_end < 0.0 ? 0.4 : 1.25, 0.5);',
      '      clip.xy = (at / u_viewport * 2.0 - 1.0) * clip.w;',
      '    }',
      '  }',
      '  gl_Position = clip;',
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

    // Asks for a shader; whether it compiled is asked only once the program is needed (link()).
    compile: function(gl, type, source) {
      var shader = gl.createShader(type);
      gl.shaderSource(shader, source);
      gl.compileShader(shader);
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
        context[name] = (function(name, method) {
          return function() {
            if (d.draws.length) d.send();
            return OrvaneFrame.call(context, name, method, arguments);
          };
        })(name, value);
      }
      d.makeObjects();
    },

    // The shaders, the program and the buffers; made again when a lost context is given back.
    makeObjects: function() {
      var d = OrvaneDraw, gl = d.gl;
      d.draws.length = 0;
      d.used = 0;
      d.capacity = 0;
      var program = gl.createProgram();
      d.shaders = [d.compile(gl, gl.VERTEX_SHADER, d.vertexShader),
                   d.compile(gl, gl.FRAGMENT_SHADER, d.fragmentShader)];
      d.shaders.forEach(function(shader) { gl.attachShader(program, shader); });
      gl.bindAttribLocation(program, 0, 'a_position');
      gl.bindAttribLocation(program, 1, 'a_colour');
      gl.bindAttribLocation(program, 2, 'a_texcoord');
      gl.bindAttribLocation(program, 3, 'a_point_end');
      gl.linkProgram(program);
      d.program = program;
      d.u = null;
      d.buffer = gl.createBuffer();
      d.endBuffer = gl.createBuffer();
      d.floats = new Float32Array(9 << 12);
      d.ends = new Float32Array(1 << 12);
      d.multisample = gl.getParameter(gl.SAMPLES) > 0;
      d.state = d.newState();
      OrvaneFrame.forget();
    },

    // The program's uniforms, once its link is done: asking waits for the GPU, so it is left until the
    // first send, and the shaders compile in the meantime.
    link: function() {
      var d = OrvaneDraw, gl = d.gl, program = d.program;
      if (!gl.getProgramParameter(program, gl.LINK_STATUS)) {
        d.shaders.forEach(function(shader) {
          if (!gl.getShaderParameter(shader, gl.COMPILE_STATUS)) throw 'shader: ' + gl.getShaderInfoLog(shader);
        });
        throw 'program: ' + gl.getProgramInfoLog(program);
      }
      d.u = {};
      ['u_modelview', 'u_projection', 'u_viewport', 'u_multisample', 'u_texture', 'u_texturing', 'u_fog',
       'u_fog_start', 'u_fog_end', 'u_fog_colour'].forEach(function(name) {
        d.u[name] = gl.getUniformLocation(program, name);
      });
    },

    newState: function() {
      return {modelview: new Float32Array(16), projection: new Float32Array(16), fog: false, fogStart: 0,
              fogEnd: 0, fogColour: new Float32Array(3), texturing: false};
    },

    // Copied from the DrawState record at `pointer` (fixed_function.h) into the one state record, so that a
    // frame leaves no garbage behind.
    takeState: function(pointer) {
      var d = OrvaneDraw, s = d.state, at = pointer >> 2;
      for (var i = 0; i < 16; i++) {
        s.modelview[i] = HEAPF32[at + i];
        s.projection[i] = HEAPF32[at + 16 + i];
      }
      for (i = 0; i < 3; i++) s.fogColour[i] = HEAPF32[at + 32 + i];
      s.fogStart = HEAPF32[at + 35];
      s.fogEnd = HEAPF32[at + 36];
      s.fog = HEAP32[at + 37] !== 0;
      s.texturing = HEAP32[at + 38] !== 0;
      d.version = HEAPU32[at + 39];
    },

    // Room for `count` more vertices in the queue.
    reserve: function(count) {
      var d = OrvaneDraw;
      if (d.used + count <= d.ends.length) return;
      var size = Math.max(2 * d.ends.length, d.used + count);
      var floats = new Float32Array(9 * size), ends = new Float32Array(size);
      floats.set(d.floats.subarray(0, 9 * d.used));
      ends.set(d.ends.subarray(0, d.used));
      d.floats = floats;
      d.ends = ends;
    },

    // The mode a bracket is drawn with, and the vertices it appends to the queue.
    LINES: 1, TRIANGLES: 4,
    drawnAs: function(mode) {
      if (mode === 0 /* GL_POINTS */ || mode === 1 /* GL_LINES */) return 1;
      if (mode === 4 /* GL_TRIANGLES */ || mode === 5 /* GL_TRIANGLE_STRIP */) return 4;
      return mode;
    },

    append: function(mode, pointer, count) {
      var d = OrvaneDraw, at = d.used, from = pointer >> 2, floats, ends, k, i;
      if (mode === 0 /* GL_POINTS */) {
        d.reserve(2 * count);
        floats = d.floats;
        ends = d.ends;
        // Float by float: a view per point costs the dense cloud's 26,000 points a frame dearly in WebKit.
        var heap = HEAPF32, to = 9 * at, end = from + 9 * count, value;
        for (k = from; k < end; k += 9) {
          for (i = 0; i < 9; i++) {
            value = heap[k + i];
            floats[to + i] = value;
            floats[to + 9 + i] = value;
          }
          to += 18;
          ends[at++] = -0.5;
          ends[at++] = 0.5;
        }
      } else if (mode === 5 /* GL_TRIANGLE_STRIP */) {
        // Triangle i takes vertices i, i+1, i+2, the odd ones as i+1, i, i+2, as GL orders them.
        var triangles = Math.max(count - 2, 0);
        d.reserve(3 * triangles);
        floats = d.floats;
        ends = d.ends;
        for (i = 0; i < triangles; i++) {
          var first = i & 1 ? i + 1 : i, second = i & 1 ? i : i + 1;
          floats.set(HEAPF32.subarray(from + 9 * first, from + 9 * first + 9), 9 * at);
          floats.set(HEAPF32.subarray(from + 9 * second, from + 9 * second + 9), 9 * at + 9);
          floats.set(HEAPF32.subarray(from + 9 * (i + 2), from + 9 * (i + 2) + 9), 9 * at + 18);
          ends[at] = ends[at + 1] = ends[at + 2] = 0;
          at += 3;
        }
      } else {
        // GL leaves out an unpaired last vertex of lines, and the last one or two of triangles.
        var whole = mode === 1 ? count - count % 2 : (mode === 4 ? count - count % 3 : count);
        d.reserve(whole);
        d.floats.set(HEAPF32.subarray(from, from + 9 * whole), 9 * at);
        d.ends.fill(0, at, at + whole);
        at += whole;
      }
      var added = at - d.used;
      d.used = at;
      return added;
    },

    queue: function(mode, pointer, count, state) {
      var d = OrvaneDraw, draws = d.draws;
      if (draws.length && HEAPU32[(state >> 2) + 39] !== d.version) d.send();
      if (!draws.length) d.takeState(state);
      var first = d.used, drawn = d.drawnAs(mode), added = d.append(mode, pointer, count);
      if (!added) return;
      var n = draws.length;
      // A bracket of the kind just queued extends that draw; any other mode stays a draw of its own.
      if (n && draws[n - 3] === drawn && (drawn === d.LINES || drawn === d.TRIANGLES)) draws[n - 1] += added;
      else draws.push(drawn, first, added);
    },

    // The queue goes out through same_frame.js as words: the state, the vertices, their point ends.
    STATE_WORDS: 39,
    send: function() {
      var d = OrvaneDraw, s = d.state, used = d.used, size = d.STATE_WORDS + 10 * used;
      if (!d.words || d.words.length < size) d.words = new Float32Array(Math.max(size, 2 * d.ends.length));
      var words = d.words;
      words.set(s.modelview, 0);
      words.set(s.projection, 16);
      words.set(s.fogColour, 32);
      words[35] = s.fogStart;
      words[36] = s.fogEnd;
      words[37] = s.fog ? 1 : 0;
      words[38] = s.texturing ? 1 : 0;
      words.set(d.floats.subarray(0, 9 * used), d.STATE_WORDS);
      words.set(d.ends.subarray(0, used), d.STATE_WORDS + 9 * used);
      d.used = 0;
      OrvaneFrame.send(new Uint32Array(words.buffer, 0, size), d.draws, d.issue);
      d.draws.length = 0;
    },

    issue: function(bits, draws) {
      var d = OrvaneDraw, gl = d.gl, at = d.STATE_WORDS;
      // A lost context draws nothing; its draws are not made up for, as the program's loop waits for it.
      if (gl.isContextLost()) return;
      if (!d.u) d.link();
      var u = d.u;
      var words = new Float32Array(bits.buffer, bits.byteOffset, bits.length), used = (words.length - at) / 10;
      gl.useProgram(d.program);
      if (used > d.capacity) {
        d.capacity = Math.max(used, d.ends.length);
        gl.bindBuffer(gl.ARRAY_BUFFER, d.endBuffer);
        gl.bufferData(gl.ARRAY_BUFFER, 4 * d.capacity, gl.STREAM_DRAW);
        gl.bindBuffer(gl.ARRAY_BUFFER, d.buffer);
        gl.bufferData(gl.ARRAY_BUFFER, 36 * d.capacity, gl.STREAM_DRAW);
      }
      gl.bindBuffer(gl.ARRAY_BUFFER, d.endBuffer);
      gl.bufferSubData(gl.ARRAY_BUFFER, 0, words.subarray(at + 9 * used));
      gl.vertexAttribPointer(3, 1, gl.FLOAT, false, 4, 0);
      gl.bindBuffer(gl.ARRAY_BUFFER, d.buffer);
      gl.bufferSubData(gl.ARRAY_BUFFER, 0, words.subarray(at, at + 9 * used));
      for (var i = 0; i < 4; i++) gl.enableVertexAttribArray(i);
      gl.vertexAttribPointer(0, 3, gl.FLOAT, false, 36, 0);
      gl.vertexAttribPointer(1, 4, gl.FLOAT, false, 36, 12);
      gl.vertexAttribPointer(2, 2, gl.FLOAT, false, 36, 28);
      var viewport = gl.getParameter(gl.VIEWPORT);
      gl.uniform2f(u.u_viewport, viewport[2], viewport[3]);
      gl.uniform1i(u.u_multisample, d.multisample ? 1 : 0);
      gl.uniformMatrix4fv(u.u_modelview, false, words.subarray(0, 16));
      gl.uniformMatrix4fv(u.u_projection, false, words.subarray(16, 32));
      gl.uniform1i(u.u_fog, words[37] ? 1 : 0);
      gl.uniform1f(u.u_fog_start, words[35]);
      gl.uniform1f(u.u_fog_end, words[36]);
      gl.uniform3f(u.u_fog_colour, words[32], words[33], words[34]);
      gl.uniform1i(u.u_texturing, words[38] ? 1 : 0);
      gl.uniform1i(u.u_texture, 0);
      for (var k = 0; k < draws.length; k += 3) gl.drawArrays(draws[k], draws[k + 1], draws[k + 2]);
    },
  },

  // The vertices are WebVertex records: x y z, r g b a, s t (36 bytes); the state is a DrawState record.
  orvane_webgl_draw__deps: ['$OrvaneDraw'],
  orvane_webgl_draw: function(mode, pointer, count, state) {
    if (!OrvaneDraw.program) OrvaneDraw.setUp(GLctx);
    OrvaneDraw.queue(mode, pointer, count, state);
  },

  orvane_webgl_send__deps: ['$OrvaneDraw'],
  orvane_webgl_send: function() {
    if (OrvaneDraw.draws.length) OrvaneDraw.send();
    if (OrvaneDraw.program) OrvaneFrame.end(GLctx);
  },
});
