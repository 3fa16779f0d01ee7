// Indexed meshes on the GL device, with CPU vertex blending for skinned meshes.
#include <algorithm>
#include <vector>

#include "platform/gfx/draw_shortcuts.h"
#include "platform/gfx/gl_common.h"
#include "platform/gfx/gl_device.h"
#include "platform/mesh/mesh.h"
#include "platform/mesh/skin_info.h"

namespace plat {
namespace {

// Positions and normals after vertex blending, in world space.
struct BlendedVertices {
  std::vector<Vector3> positions;
  std::vector<Vector3> normals;
};

// The number of explicit weights vertex blending uses, or -1 when the mesh is drawn unblended.
int ExplicitWeights(const GlDevice& device, const Mesh& mesh) {
  const uint32_t blend = device.GetRenderState(D3DRS_VERTEXBLEND);
  const VertexLayout& l = mesh.Layout();
  if (!device.GetRenderState(D3DRS_INDEXEDVERTEXBLENDENABLE) || blend == D3DVBF_DISABLE || l.blendIndices < 0)
    return -1;
  const int weights = blend == D3DVBF_0WEIGHTS ? 0 : static_cast<int>(std::min<uint32_t>(blend, 3));
  return std::min(weights, l.blendWeightCount - 1);
}

bool Blend(const GlDevice& device, const Mesh& mesh, uint32_t attribId, int explicitWeights, BlendedVertices* out) {
  BoneCombination range{attribId, 0, mesh.GetNumFaces(), 0, mesh.GetNumVertices(), {}};
  for (const AttributeRange& a : mesh.GetAttributeTable()) {
    if (a.attribId == attribId) {
      range.vertexStart = a.vertexStart;
      range.vertexCount = a.vertexCount;
    }
  }
  out->positions.assign(mesh.GetNumVertices(), Vector3{0, 0, 0});
  out->normals.assign(mesh.GetNumVertices(), Vector3{0, 0, 0});
  return BlendVertices(mesh, range, device.WorldMatrices(), explicitWeights, out->positions, out->normals);
}

void BindTexCoords(const GlDevice& device, uint32_t units, const Mesh& mesh, const uint8_t* base, GLsizei stride) {
  const VertexLayout& l = mesh.Layout();
  for (uint32_t unit = 0; unit < units; ++unit) {
    glClientActiveTexture(GL_TEXTURE0 + unit);
    const uint32_t set = device.GetTextureStageState(unit, D3DTSS_TEXCOORDINDEX) & 0xFFFF;
    if (set < static_cast<uint32_t>(l.texCount)) {
      glEnableClientState(GL_TEXTURE_COORD_ARRAY);
      glTexCoordPointer(l.texDims[set], GL_FLOAT, stride, base + l.tex[set]);
    } else {
      glDisableClientState(GL_TEXTURE_COORD_ARRAY);
      glMultiTexCoord4f(GL_TEXTURE0 + unit, 0.0f, 0.0f, 0.0f, 1.0f);
    }
  }
  glClientActiveTexture(GL_TEXTURE0);
}

// The subset's triangles as indices, or false when one lies outside the vertices.
bool SubsetIndices(const Mesh& mesh, uint32_t attribId, std::vector<uint32_t>* indices) {
  const std::vector<uint32_t> faces = mesh.SubsetFaces(attribId);
  indices->reserve(faces.size() * 3);
  const auto source = mesh.Indices();
  for (uint32_t f : faces) {
    for (int k = 0; k < 3; ++k) {
      const uint32_t v = source[size_t(f) * 3 + k];
      if (v >= mesh.GetNumVertices()) return false;
      indices->push_back(v);
    }
  }
  return true;
}

}  // namespace

HRESULT GlDevice::DrawMeshSubset(const Mesh& mesh, uint32_t attribId) {
  const VertexLayout& l = mesh.Layout();
  if (!mesh.IsValid() || l.position < 0 || (mesh.GetFVF() & FVF_XYZRHW) == FVF_XYZRHW) return D3DERR_INVALIDCALL;
  std::vector<uint32_t> indices;
  if (!SubsetIndices(mesh, attribId, &indices)) return D3DERR_INVALIDCALL;
  if (indices.empty()) return D3D_OK;

  const int explicitWeights = ExplicitWeights(*this, mesh);
  BlendedVertices blended;
  if (explicitWeights >= 0 && !Blend(*this, mesh, attribId, explicitWeights, &blended)) return D3DERR_INVALIDCALL;

  ApplyStatesForDraw(false, DrawPlan{});
  ApplyLighting(l.normal >= 0, l.diffuse >= 0);
  // Blended vertices are already in world space.
  if (explicitWeights >= 0) LoadWorldView(MatrixIdentity());

  const auto* base = mesh.Vertices().data();
  const auto stride = static_cast<GLsizei>(mesh.GetNumBytesPerVertex());
  glEnableClientState(GL_VERTEX_ARRAY);
  if (explicitWeights >= 0) {
    glVertexPointer(3, GL_FLOAT, 0, blended.positions.data());
  } else {
    glVertexPointer(3, GL_FLOAT, stride, base + l.position);
  }
  if (l.normal >= 0) {
    glEnableClientState(GL_NORMAL_ARRAY);
    if (explicitWeights >= 0) {
      glNormalPointer(GL_FLOAT, 0, blended.normals.data());
    } else {
      glNormalPointer(GL_FLOAT, stride, base + l.normal);
    }
  }
  if (l.diffuse >= 0) {
    glEnableClientState(GL_COLOR_ARRAY);
    glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, stride, base + l.diffuse);
  } else {
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);  // unlit vertices without colour are white
  }
  BindTexCoords(*this, caps_.maxSimultaneousTextures, mesh, base, stride);
  return Rasterise(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), indices.data());
}

}  // namespace plat
