// SPDX-License-Identifier: MIT
// The GL layer's one WebGL backend (webgl_backend.h): the program and its
// shaders, the vertex buffers, the textures under the program's names, the
// uniforms and the draws. It keeps no state of the frame's: the layer's
// command list (command_list.h) hands it everything a draw needs, the viewport
// included, and it calls the context's own methods and nothing else.
var LibraryOrvaneWebGL = {
  $OrvaneWebGL: {
    gl: null, program: null, shaders: null, buffers: [], u: null, textures: [], stateWord: null,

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

    // At the first frame: whether the program linked, asked only then since asking waits for the GPU (the
    // shaders compile meanwhile); then the program in use, its uniforms, and those no frame changes.
    use: function(w, gl) {
      if (!gl.getProgramParameter(w.program, gl.LINK_STATUS)) {
        w.shaders.forEach(function(shader) {
          if (!gl.getShaderParameter(shader, gl.COMPILE_STATUS)) throw 'shader: ' + gl.getShaderInfoLog(shader);
        });
        throw 'program: ' + gl.getProgramInfoLog(w.program);
      }
      gl.useProgram(w.program);
      w.u = {};
      ['u_modelview', 'u_projection', 'u_viewport', 'u_multisample', 'u_texture', 'u_texturing', 'u_fog',
       'u_fog_start', 'u_fog_end', 'u_fog_colour'].forEach(function(name) {
        w.u[name] = gl.getUniformLocation(w.program, name);
      });
      gl.uniform1i(w.u.u_multisample, gl.getParameter(gl.SAMPLES) > 0 ? 1 : 0);
      gl.uniform1i(w.u.u_texture, 0);
    },
    texture: function(name) {
      var w = OrvaneWebGL;
      if (!w.textures[name]) w.textures[name] = w.gl.createTexture();
      w.gl.bindTexture(w.gl.TEXTURE_2D, w.textures[name]);
    },
  },

  orvane_webgl_make__deps: ['$GL'],
  orvane_webgl_make: function() {
    var w = OrvaneWebGL, gl = w.gl = GLctx;
    w.program = gl.createProgram();
    w.shaders = [[gl.VERTEX_SHADER, w.vertexShader], [gl.FRAGMENT_SHADER, w.fragmentShader]].map(function(s) {
      var shader = gl.createShader(s[0]);
      gl.shaderSource(shader, s[1]);
      gl.compileShader(shader);
      gl.attachShader(w.program, shader);
      return shader;
    });
    ['a_position', 'a_colour', 'a_texcoord', 'a_point_end'].forEach(function(name, i) {
      gl.bindAttribLocation(w.program, i, name);
    });
    gl.linkProgram(w.program);
    w.u = null;
    w.textures = [];
    // Made with the first vertices, of the sizes the layer gives.
    w.buffers = [];
  },

  orvane_webgl_integer: function(pname) { return OrvaneWebGL.gl.getParameter(pname) | 0; },
  orvane_webgl_error: function() { return OrvaneWebGL.gl ? OrvaneWebGL.gl.getError() : 0; },
  orvane_webgl_drawing_size: function() {
    var gl = OrvaneWebGL.gl;
    return gl.drawingBufferWidth * 65536 + gl.drawingBufferHeight;
  },

  orvane_webgl_texture_parameter: function(name, pname, value) {
    OrvaneWebGL.texture(name);
    OrvaneWebGL.gl.texParameteri(OrvaneWebGL.gl.TEXTURE_2D, pname, value);
  },
  orvane_webgl_texture_image: function(name, level, internalFormat, width, height, format, type, pixels, bytes) {
    var gl = OrvaneWebGL.gl;
    OrvaneWebGL.texture(name);
    gl.texImage2D(gl.TEXTURE_2D, level, internalFormat, width, height, 0, format, type,
                  pixels ? HEAPU8.subarray(pixels, pixels + bytes) : null);
  },
  orvane_webgl_delete_texture: function(name) {
    var w = OrvaneWebGL;
    if (w.textures[name]) w.gl.deleteTexture(w.textures[name]);
    w.textures[name] = null;
  },

  orvane_webgl_frame: function() {
    var w = OrvaneWebGL, gl = w.gl;
    // A lost context draws nothing; its frames are not made up for, as the program's loop waits for it.
    if (gl.isContextLost()) return 0;
    if (!w.u) w.use(w, gl);
    return 1;
  },
  orvane_webgl_vertex_buffers: function(vertices, floats, attributes) {
    var w = OrvaneWebGL, gl = w.gl;
    // A buffer for each attribute of command_list.h's DrawVertex, in the order of vertex_upload.h's Attribute.
    for (var i = w.buffers.length; i < attributes; i++) {
      var size = HEAP32[(floats >> 2) + i], buffer = gl.createBuffer();
      gl.bindBuffer(gl.ARRAY_BUFFER, buffer);
      gl.enableVertexAttribArray(i);
      gl.vertexAttribPointer(i, size, gl.FLOAT, false, 0, 0);
      w.buffers.push({buffer: buffer, size: size});
    }
    w.buffers.forEach(function(b) {
      gl.bindBuffer(gl.ARRAY_BUFFER, b.buffer);
      gl.bufferData(gl.ARRAY_BUFFER, 4 * b.size * vertices, gl.DYNAMIC_DRAW);
    });
  },
  orvane_webgl_vertices: function(attribute, pointer, first, floats) {
    var gl = OrvaneWebGL.gl;
    gl.bindBuffer(gl.ARRAY_BUFFER, OrvaneWebGL.buffers[attribute].buffer);
    gl.bufferSubData(gl.ARRAY_BUFFER, 4 * first, HEAPF32.subarray(pointer >> 2, (pointer >> 2) + floats));
  },
  orvane_webgl_clear: function(mask, r, g, b, a) {
    OrvaneWebGL.gl.clearColor(r, g, b, a);
    OrvaneWebGL.gl.clear(mask);
  },
  orvane_webgl_viewport: function(x, y, width, height) {
    var w = OrvaneWebGL;
    w.gl.viewport(x, y, width, height);
    w.gl.uniform2f(w.u.u_viewport, width, height);
  },
  orvane_webgl_bind_texture: function(name) {
    OrvaneWebGL.gl.bindTexture(OrvaneWebGL.gl.TEXTURE_2D, OrvaneWebGL.textures[name] || null);
  },
  orvane_webgl_state_layout: function(json) {
    // Each field's word in the record, by its name.
    var word = OrvaneWebGL.stateWord = {};
    JSON.parse(UTF8ToString(json)).DrawState.fields.forEach(function(f) { word[f[0]] = f[1]; });
  },
  orvane_webgl_state: function(state) {
    var w = OrvaneWebGL, gl = w.gl, u = w.u, word = w.stateWord, at = state >> 2;
    function floats(name, n) { return HEAPF32.subarray(at + word[name], at + word[name] + n); }
    function number(name) { return HEAPU32[at + word[name]]; }
    gl.uniformMatrix4fv(u.u_modelview, false, floats('modelview', 16));
    gl.uniformMatrix4fv(u.u_projection, false, floats('projection', 16));
    gl.uniform1i(u.u_fog, number('fog'));
    gl.uniform1f(u.u_fog_start, HEAPF32[at + word.fog_start]);
    gl.uniform1f(u.u_fog_end, HEAPF32[at + word.fog_end]);
    gl.uniform3fv(u.u_fog_colour, floats('fog_colour', 3));
    gl.uniform1i(u.u_texturing, number('texturing'));
    (number('blend') ? gl.enable : gl.disable).call(gl, gl.BLEND);
    gl.blendFunc(number('blend_source'), number('blend_destination'));
  },
  orvane_webgl_draw: function(mode, first, count) { OrvaneWebGL.gl.drawArrays(mode, first, count); },

  // The page's view (presentation.h): the channels each eye writes.
  orvane_webgl_colour_mask: function(red, green, blue, alpha) {
    OrvaneWebGL.gl.colorMask(!!red, !!green, !!blue, !!alpha);
  },
};
// Every function here uses the backend's state.
autoAddDeps(LibraryOrvaneWebGL, '$OrvaneWebGL');
mergeInto(LibraryManager.library, LibraryOrvaneWebGL);
