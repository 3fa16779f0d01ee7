// brg_xload: loads a .x file as the engine's mesh loader does (parse, indexed mesh, normals
// where the file has none, attribute sort) and exits, so the benchmark script can time the
// whole process and its peak memory against the peer's importer. With --grid it writes the
// text .x the benchmark loads: a grid of 2 x N x M triangles with texture coordinates and two
// materials.
//
//   brg_xload FILE.x
//   brg_xload --grid N M OUT.x
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/mesh/mesh.h"
#include "tests/platform/mesh_test_util.h"

namespace {

bool WriteGrid(int n, int m, const char* path) {
  std::FILE* f = std::fopen(path, "w");
  if (!f) return false;
  const int verts = (n + 1) * (m + 1), faces = 2 * n * m;
  std::fprintf(f, "xof 0303txt 0032\nFrame Grid {\nMesh GridMesh {\n%d;\n", verts);
  for (int j = 0; j <= m; ++j)
    for (int i = 0; i <= n; ++i)
      std::fprintf(f, "%.6f;%.6f;%.6f;%s\n", i * 0.1, 0.05 * ((i * 7 + j * 3) % 11), j * 0.1,
                   i == n && j == m ? ";" : ",");
  std::fprintf(f, "%d;\n", faces);
  int written = 0;
  for (int j = 0; j < m; ++j)
    for (int i = 0; i < n; ++i) {
      const int a = j * (n + 1) + i, b = a + n + 1;
      ++written;
      std::fprintf(f, "3;%d,%d,%d;,\n", a, b, a + 1);
      ++written;
      std::fprintf(f, "3;%d,%d,%d;%s\n", a + 1, b, b + 1, written == faces ? ";" : ",");
    }
  std::fprintf(f, "MeshMaterialList {\n2;\n%d;\n", faces);
  for (int k = 0; k < faces; ++k) std::fprintf(f, "%d%s\n", (k / 64) % 2, k + 1 == faces ? ";" : ",");
  std::fprintf(f, "Material {\n1.0;0.5;0.2;1.0;;\n8.0;\n0.2;0.2;0.2;;\n0.0;0.0;0.0;;\n}\n");
  std::fprintf(f, "Material {\n0.2;0.5;1.0;1.0;;\n8.0;\n0.2;0.2;0.2;;\n0.0;0.0;0.0;;\n}\n}\n");
  std::fprintf(f, "MeshTextureCoords {\n%d;\n", verts);
  for (int j = 0; j <= m; ++j)
    for (int i = 0; i <= n; ++i)
      std::fprintf(f, "%.6f;%.6f;%s\n", double(i) / n, double(j) / m, i == n && j == m ? ";" : ",");
  std::fprintf(f, "}\n}\n}\n");
  return std::fclose(f) == 0;
}

int Load(const char* path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) {
    std::fprintf(stderr, "brg_xload: cannot read %s\n", path);
    return 1;
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(in.tellg()));
  in.seekg(0);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  in.close();
  meshtest::Loaded loaded(bytes);
  bytes = {};
  if (plat::Failed(loaded.hr)) {
    std::fprintf(stderr, "brg_xload: %s: %s\n", path, loaded.error.c_str());
    return 1;
  }
  uint32_t faces = 0;
  for (const std::string& name : loaded.alloc.frameNames) {
    plat::MeshContainer* c = loaded.Container(name);
    if (!c || !c->meshData.mesh) continue;
    std::shared_ptr<plat::Mesh> mesh = c->meshData.mesh;
    if (!(mesh->GetFVF() & plat::FVF_NORMAL)) {
      auto withNormals = mesh->CloneMeshFVF(mesh->GetOptions(), mesh->GetFVF() | plat::FVF_NORMAL);
      if (!withNormals || !plat::ComputeNormals(*withNormals)) return 1;
      mesh = withNormals;
    }
    auto sorted = mesh->Optimize(plat::MESHOPT_ATTRSORT, nullptr, nullptr, nullptr);
    if (!sorted) return 1;
    faces += sorted->GetNumFaces();
  }
  std::printf("%u faces\n", faces);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::strcmp(argv[1], "--grid") == 0)
    return WriteGrid(std::atoi(argv[2]), std::atoi(argv[3]), argv[4]) ? 0 : 1;
  if (argc == 2) return Load(argv[1]);
  std::fprintf(stderr, "usage: brg_xload FILE.x | brg_xload --grid N M OUT.x\n");
  return 2;
}
