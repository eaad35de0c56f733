/*
 * Builds, caches and frees the GLSL programmes that stand in for the texture-stage combiner.
 * CombinerFor turns a key into a separable fragment stage, generated from the stages' operations,
 * arguments, colour keys and alpha test, and pairs it in a programme pipeline with one vertex
 * stage per shading mode. Both caches are file-level state that lasts until
 * ReleaseCombinerPrograms, which must run while the GL context is still current because it deletes
 * the programmes and pipelines. A key that failed to build stays cached as an empty entry, so it
 * is not compiled again.
 */
#include "platform/gfx3d/gl_combiner.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "platform/gl/gl_context.h"

namespace platform {
namespace {

// Keyed by the raw bytes of a CombinerKey, so every byte of the key, stages past stage_count
// included, decides which entry is used.
std::map<std::string, CombinerProgram> programs;
// The vertex stage every programme shares, flat and smooth.
GLuint vertex_stages[2] = {};

// Pre-transformed positions: pixel centres of the target lie on whole coordinates, a target
// row 0 is the framebuffer's row 0.
constexpr const char* kVertexShader = R"(#version 330 core
#extension GL_ARB_separate_shader_objects : require
layout(location = 0) in vec2 position;
layout(location = 1) in vec4 diffuse;
layout(location = 2) in vec4 specular;
layout(location = 3) in vec2 coordinates0;
layout(location = 4) in vec2 coordinates1;
uniform vec4 target;
layout(location = 0) SHADE out vec4 vertex_diffuse;
layout(location = 1) flat out vec4 vertex_specular;
layout(location = 2) out vec2 vertex_coordinates0;
layout(location = 3) out vec2 vertex_coordinates1;
void main() {
    vec2 at = position - target.xy + 0.5;
    gl_Position = vec4(at.x * 2.0 / target.z - 1.0, at.y * 2.0 / target.w - 1.0, 0.0, 1.0);
    vertex_diffuse = diffuse;
    vertex_specular = specular;
    vertex_coordinates0 = coordinates0;
    vertex_coordinates1 = coordinates1;
}
)";

// The per-stage uniforms and main() are appended to this head by FragmentShader. The flat specular
// input and the SHADE placeholder must match the vertex stage's outputs for the separable stages
// to interface.
constexpr const char* kFragmentHead = R"(#version 330 core
#extension GL_ARB_separate_shader_objects : require
layout(location = 0) SHADE in vec4 vertex_diffuse;
layout(location = 1) flat in vec4 vertex_specular;
layout(location = 2) in vec2 vertex_coordinates0;
layout(location = 3) in vec2 vertex_coordinates1;
uniform vec4 factor;
uniform float alpha_reference;
out vec4 colour;
uint Channel(float value, float levels, int shift) {
    return uint(floor(value * levels + 0.5)) << shift;
}
)";

// The raw pixel value of a texel, for each packing.
const char* PackExpression(KeyPacking packing) {
    // Each case rebuilds the integer pixel from the normalised texel. For example, kRgb565 with
    // t.r = 1.0 gives floor(31.0 + 0.5) = 31, shifted to 31 << 11. This value is what the colour
    // key's low and high bounds are compared against.
    switch (packing) {
        case KeyPacking::kBgra8888:
            return "Channel(t.a,255.0,24)|Channel(t.r,255.0,16)|Channel(t.g,255.0,8)|"
                   "Channel(t.b,255.0,0)";
        case KeyPacking::kRgba8888:
            return "Channel(t.a,255.0,24)|Channel(t.b,255.0,16)|Channel(t.g,255.0,8)|"
                   "Channel(t.r,255.0,0)";
        case KeyPacking::kRgb565:
            return "Channel(t.r,31.0,11)|Channel(t.g,63.0,5)|Channel(t.b,31.0,0)";
        case KeyPacking::kArgb1555:
            return "Channel(t.a,1.0,15)|Channel(t.r,31.0,10)|Channel(t.g,31.0,5)|"
                   "Channel(t.b,31.0,0)";
        // kArgb4444 lands here, and so does any packing not listed above.
        default:
            return "Channel(t.a,15.0,12)|Channel(t.r,15.0,8)|Channel(t.g,15.0,4)|"
                   "Channel(t.b,15.0,0)";
    }
}

// Builds a GLSL operand such as "(diffuse).rgb", or "(1.0 - (factor).a)" when the complement bit
// is set. An unknown selector reads specular. A texture argument on a stage with no texture reads
// white, so modulating by it leaves the other operand unchanged.
std::string Argument(std::uint32_t code, int stage, const StageKey& key, const char* part) {
    std::string base;
    switch (code & kArgSelectMask) {
        case kArgDiffuse:
            base = "diffuse";
            break;
        case kArgCurrent:
            base = "current";
            break;
        case kArgTexture:
            base = key.textured != 0 ? "texel" + std::to_string(stage) : "vec4(1.0)";
            break;
        case kArgTextureFactor:
            base = "factor";
            break;
        default:
            base = "specular";
            break;
    }
    base = "(" + base + ")." + part;
    return (code & kArgComplement) != 0 ? "(1.0 - " + base + ")" : base;
}

// One operation over its two arguments; -1 when the stage passes the current value on.
std::string Operation(std::uint32_t op, const std::string& a1, const std::string& a2,
                      const char* part) {
    // Returned for any operation code not listed, so the stage leaves that part of the value
    // unchanged.
    const std::string current = std::string("current.") + part;
    switch (op) {
        case kOpSelectArg1:
            return a1;
        case kOpSelectArg2:
            return a2;
        case kOpModulate:
            return a1 + " * " + a2;
        case kOpModulate2x:
            return a1 + " * " + a2 + " * 2.0";
        case kOpModulate4x:
            return a1 + " * " + a2 + " * 4.0";
        case kOpAdd:
            return a1 + " + " + a2;
        case kOpSubtract:
            return a1 + " - " + a2;
        case kOpBlendDiffuseAlpha:
            return a1 + " * diffuse.a + " + a2 + " * (1.0 - diffuse.a)";
        case kOpBlendCurrentAlpha:
            return a1 + " * current.a + " + a2 + " * (1.0 - current.a)";
        default:
            return current;
    }
}

// Maps a compare-function code to a GLSL operator. The first and last entries and any out-of-range
// code give "true", so the test never discards.
const char* Comparison(std::uint8_t function) {
    static const char* const kComparisons[] = {
        "true", "false", "<", "==", "<=", ">", "!=", ">=", "true"};
    // For example, code 2 gives "<", so the shader keeps a fragment only while its alpha on a 0 to
    // 255 scale is below the reference.
    return function < std::size(kComparisons) ? kComparisons[function] : "true";
}

// The generated main() starts with current set to the diffuse colour, then runs the stages in
// order, each replacing current with its clamped result. The alpha test and the write to colour
// come last.
std::string FragmentShader(const CombinerKey& key) {
    std::string source = kFragmentHead;
    for (int stage = 0; stage < key.stage_count; ++stage) {
        const StageKey& s = key.stages[stage];
        if (s.textured != 0) {
            // Sampler and key uniforms are declared only for stages that use them. Describe finds
            // the missing ones at location -1.
            source += "uniform sampler2D texture" + std::to_string(stage) + ";\n";
        }
        if (s.key != KeyPacking::kNone) {
            source += "uniform uint key_low" + std::to_string(stage) + ";\nuniform uint key_high" +
                      std::to_string(stage) + ";\n";
        }
    }
    // current is seeded with diffuse so that the first stage's "current" argument reads the vertex
    // colour.
    source +=
        "void main() {\n    vec4 diffuse = vertex_diffuse;\n    vec4 specular = "
        "vertex_specular;\n    vec4 current = diffuse;\n";
    for (int stage = 0; stage < key.stage_count; ++stage) {
        const StageKey& s = key.stages[stage];
        const std::string n = std::to_string(stage);
        // Only a coordinates value of 1 selects the second pair.
        const std::string uv = s.coordinates != 0 ? "vertex_coordinates1" : "vertex_coordinates0";
        if (s.textured != 0) {
            source += "    vec4 texel" + n + " = texture(texture" + n + ", " + uv + ");\n";
        }
        if (s.key != KeyPacking::kNone) {
            // The nearest texel, whatever the filter, compared in the texture's own format.
            source += "    {\n        ivec2 size = textureSize(texture" + n +
                      ", 0);\n        vec4 t = texelFetch(texture" + n + ", clamp(ivec2(floor(" +
                      uv + " * vec2(size))), ivec2(0), size - 1), 0);\n        uint raw = " +
                      PackExpression(s.key) + ";\n        if (raw >= key_low" + n +
                      " && raw <= key_high" + n + ") discard;\n    }\n";
        }
        const std::string rgb = Operation(s.colour_op, Argument(s.colour_arg1, stage, s, "rgb"),
                                          Argument(s.colour_arg2, stage, s, "rgb"), "rgb");
        const std::string alpha = Operation(s.alpha_op, Argument(s.alpha_arg1, stage, s, "a"),
                                            Argument(s.alpha_arg2, stage, s, "a"), "a");
        // Clamping after every stage keeps the 2x and 4x modulate and add results within 0 to 1
        // before the next stage reads current.
        source += "    current = clamp(vec4(" + rgb + ", " + alpha + "), 0.0, 1.0);\n";
    }
    if (key.alpha_test != 0) {
        // Alpha is scaled to 0 to 255 and rounded so it compares on the same scale as the
        // reference that Draw passes as a float.
        source += std::string("    if (!(floor(current.a * 255.0 + 0.5) ") +
                  Comparison(key.alpha_test) + " alpha_reference)) discard;\n";
    }
    source += "    colour = current;\n}\n";
    return source;
}

// Replaces the first SHADE in the source with the interpolation qualifier for the key's shading
// mode. Both shader texts contain exactly one.
std::string WithShading(std::string source, const CombinerKey& key) {
    const std::size_t at = source.find("SHADE");
    source.replace(at, 5, key.gouraud != 0 ? "smooth" : "flat");
    return source;
}

// A separable programme of one stage; 0 when it does not compile or link.
GLuint Compile(GLenum kind, const std::string& source) {
    // CreateShaderProgramv compiles and links in one call, so the link status also covers compile
    // errors. The log is cut to 1024 bytes.
    const char* text = source.c_str();
    const GLuint program = gl.CreateShaderProgramv(kind, 1, &text);
    GLint linked = 0;
    gl.GetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked == 0) {
        char log[1024] = {};
        gl.GetProgramInfoLog(program, sizeof(log), nullptr, log);
        std::fprintf(stderr, "GL shader did not compile: %s\n%s\n", log, source.c_str());
        gl.DeleteProgram(program);
        return 0;
    }
    return program;
}

GLuint VertexStage(const CombinerKey& key) {
    // A reference into the cache, so the compiled result is stored for the next key with the same
    // shading.
    GLuint& stage = vertex_stages[key.gouraud != 0 ? 1 : 0];
    if (stage == 0) {
        // A failed compile stores 0, so the next call tries again.
        stage = Compile(GL_VERTEX_SHADER, WithShading(kVertexShader, key));
    }
    return stage;
}

// Fills in the uniform locations once, so Draw can set them through ProgramUniform without binding
// a programme.
CombinerProgram Describe(GLuint vertex, GLuint fragment, const CombinerKey& key) {
    CombinerProgram described;
    gl.GenProgramPipelines(1, &described.pipeline);
    gl.UseProgramStages(described.pipeline, GL_VERTEX_SHADER_BIT, vertex);
    gl.UseProgramStages(described.pipeline, GL_FRAGMENT_SHADER_BIT, fragment);
    described.vertex = vertex;
    described.fragment = fragment;
    described.target = gl.GetUniformLocation(vertex, "target");
    described.factor = gl.GetUniformLocation(fragment, "factor");
    described.alpha_reference = gl.GetUniformLocation(fragment, "alpha_reference");
    for (int stage = 0; stage < key.stage_count; ++stage) {
        const std::string n = std::to_string(stage);
        const GLint sampler = gl.GetUniformLocation(fragment, ("texture" + n).c_str());
        if (sampler >= 0) {
            // Each stage's sampler is tied to the texture unit of the same number, which is the
            // unit BindStages binds that stage's texture to.
            gl.ProgramUniform1i(fragment, sampler, stage);
        }
        // These are -1 for stages without a colour key, and GL ignores ProgramUniform calls at
        // location -1.
        described.key_low[stage] = gl.GetUniformLocation(fragment, ("key_low" + n).c_str());
        described.key_high[stage] = gl.GetUniformLocation(fragment, ("key_high" + n).c_str());
    }
    return described;
}

}  // namespace

const CombinerProgram* CombinerFor(const CombinerKey& key) {
    const std::string bytes(reinterpret_cast<const char*>(&key), sizeof(key));
    if (auto found = programs.find(bytes); found != programs.end()) {
        // A cached entry whose pipeline is 0 is a set-up that failed before, so null is returned
        // without another compile.
        return found->second.pipeline != 0 ? &found->second : nullptr;
    }
    const GLuint vertex = VertexStage(key);
    // The fragment stage is not compiled when there is no vertex stage.
    const GLuint fragment =
        vertex != 0 ? Compile(GL_FRAGMENT_SHADER, WithShading(FragmentShader(key), key)) : 0;
    // The entry is created even on failure, which is how failed keys are remembered.
    CombinerProgram& made = programs[bytes];
    if (vertex != 0 && fragment != 0) {
        made = Describe(vertex, fragment, key);
    }
    CheckGlErrors("combiner");
    return made.pipeline != 0 ? &made : nullptr;
}

void ReleaseCombinerPrograms() {
    // Each entry's vertex member points at a shared stage, so only the pipeline and fragment
    // programme are deleted here, and the shared stages are deleted once below.
    for (auto& [bytes, program] : programs) {
        if (program.pipeline != 0) {
            gl.DeleteProgramPipelines(1, &program.pipeline);
        }
        if (program.fragment != 0) {
            gl.DeleteProgram(program.fragment);
        }
    }
    programs.clear();
    for (GLuint& stage : vertex_stages) {
        if (stage != 0) {
            gl.DeleteProgram(stage);
            stage = 0;
        }
    }
}

}  // namespace platform
