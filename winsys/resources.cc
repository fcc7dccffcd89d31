#include "winsys/backend.h"
#include "winsys/templates.h"

namespace winsys {
namespace {
const ResourceSet* g_resources = nullptr;
Backend* g_backend = nullptr;
}  // namespace

void AfxSetResources(const ResourceSet* resources) { g_resources = resources; }

const ResourceSet& AfxGetResources() {
  static const ResourceSet kNone;
  return g_resources != nullptr ? *g_resources : kNone;
}

void AfxSetBackend(Backend* backend) { g_backend = backend; }

Backend& AfxBackend() { return *g_backend; }
Backend* AfxBackendOrNull() { return g_backend; }

}  // namespace winsys
