// The device's material and lights, and how they reach GL's fixed-function lighting.
#include <algorithm>

#include "platform/gfx/gl_common.h"
#include "platform/gfx/gl_device.h"

namespace plat {
namespace {

void GlMaterialColour(GLenum name, const ColorValue& c) {
  const GLfloat v[4] = {c.r, c.g, c.b, c.a};
  glMaterialfv(GL_FRONT_AND_BACK, name, v);
}

void GlLightColour(GLenum light, GLenum name, const ColorValue& c) {
  const GLfloat v[4] = {c.r, c.g, c.b, c.a};
  glLightfv(light, name, v);
}

// Runs with the view as GL's model-view: lights are given in world space.
void LoadLight(GLenum gl, const Light9& light, bool on) {
  if (!on || light.type != D3DLIGHT_DIRECTIONAL) {
    glDisable(gl);
    return;
  }
  glEnable(gl);
  GlLightColour(gl, GL_DIFFUSE, light.diffuse);
  GlLightColour(gl, GL_SPECULAR, light.specular);
  GlLightColour(gl, GL_AMBIENT, light.ambient);
  // GL wants the direction towards the light; it takes it through the model-view and
  // normalises it.
  const GLfloat towards[4] = {-light.direction.x, -light.direction.y, -light.direction.z, 0.0f};
  glLightfv(gl, GL_POSITION, towards);
  glLightf(gl, GL_SPOT_CUTOFF, 180.0f);
  glLightf(gl, GL_CONSTANT_ATTENUATION, 1.0f);
  glLightf(gl, GL_LINEAR_ATTENUATION, 0.0f);
  glLightf(gl, GL_QUADRATIC_ATTENUATION, 0.0f);
}

}  // namespace

HRESULT GlDevice::SetMaterial(const Material9& material) {
  material_ = material;
  return D3D_OK;
}

HRESULT GlDevice::SetLight(uint32_t index, const Light9& light) {
  if (index >= kMaxLights) return D3DERR_INVALIDCALL;
  lights_[index] = light;
  return D3D_OK;
}

HRESULT GlDevice::LightEnable(uint32_t index, bool enable) {
  if (index >= kMaxLights) return D3DERR_INVALIDCALL;
  lightEnabled_[index] = enable;
  return D3D_OK;
}

HRESULT GlDevice::SetSoftwareVertexProcessing(bool software) {
  softwareVertexProcessing_ = software;
  return D3D_OK;
}

void GlDevice::ApplyLighting(bool hasNormals, bool hasDiffuse) {
  glDisable(GL_COLOR_MATERIAL);
  if (!renderStates_[D3DRS_LIGHTING]) {
    glDisable(GL_LIGHTING);
    return;
  }
  glEnable(GL_LIGHTING);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadMatrixf(&view_._11);
  for (uint32_t i = 0; i < kMaxLights; ++i) LoadLight(GL_LIGHT0 + i, lights_[i], lightEnabled_[i]);
  glPopMatrix();

  const Material9& m = material_;
  GlMaterialColour(GL_DIFFUSE, m.diffuse);
  GlMaterialColour(GL_AMBIENT, m.ambient);
  GlMaterialColour(GL_EMISSION, m.emissive);
  const bool specular = renderStates_[D3DRS_SPECULARENABLE] != 0;
  GlMaterialColour(GL_SPECULAR, specular ? m.specular : ColorValue{0, 0, 0, 0});
  glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, std::min(m.power, 128.0f));  // GL's limit
  glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, renderStates_[D3DRS_LOCALVIEWER] ? GL_TRUE : GL_FALSE);
  glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_FALSE);
  glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, specular ? GL_SEPARATE_SPECULAR_COLOR : GL_SINGLE_COLOR);
  renderStates_[D3DRS_NORMALIZENORMALS] ? glEnable(GL_NORMALIZE) : glDisable(GL_NORMALIZE);

  // The material colour a vertex colour stands in for, if any.
  if (hasDiffuse && renderStates_[D3DRS_COLORVERTEX]) {
    const bool diffuse = renderStates_[D3DRS_DIFFUSEMATERIALSOURCE] == D3DMCS_COLOR1;
    const bool ambient = renderStates_[D3DRS_AMBIENTMATERIALSOURCE] == D3DMCS_COLOR1;
    GLenum source = 0;
    if (diffuse && ambient) {
      source = GL_AMBIENT_AND_DIFFUSE;
    } else if (diffuse) {
      source = GL_DIFFUSE;
    } else if (ambient) {
      source = GL_AMBIENT;
    } else if (renderStates_[D3DRS_EMISSIVEMATERIALSOURCE] == D3DMCS_COLOR1) {
      source = GL_EMISSION;
    }
    if (source) {
      glColorMaterial(GL_FRONT_AND_BACK, source);
      glEnable(GL_COLOR_MATERIAL);
    }
  }
  // Without normals the device lights with a zero normal: ambient and emissive only.
  if (!hasNormals) glNormal3f(0.0f, 0.0f, 0.0f);
}

}  // namespace plat
