#include "platform/cups_library.h"

#include <dlfcn.h>

namespace quire {

namespace {

// The shared object of the library's version 2 interface, which the header
// describes.
constexpr const char* kSoname = "libcups.so.2";

template <typename Fn>
bool Bind(void* handle, const char* name, Fn* fn, std::string* err) {
  void* symbol = dlsym(handle, name);
  if (symbol == nullptr) {
    *err = std::string("The print spooler library lacks ") + name;
    return false;
  }
  *fn = reinterpret_cast<Fn>(symbol);
  return true;
}

}  // namespace

std::unique_ptr<CupsLibrary> LoadCupsLibrary(std::string* err) {
  void* handle = dlopen(kSoname, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = dlerror();
    *err = std::string("Cannot load the print spooler library: ") +
           (why != nullptr ? why : kSoname);
    return nullptr;
  }
  auto lib = std::make_unique<CupsLibrary>();
  bool ok =
      Bind(handle, "httpConnect2", &lib->httpConnect2, err) &&
      Bind(handle, "httpSetTimeout", &lib->httpSetTimeout, err) &&
      Bind(handle, "httpGetFd", &lib->httpGetFd, err) &&
      Bind(handle, "httpClose", &lib->httpClose, err) &&
      Bind(handle, "cupsServer", &lib->cupsServer, err) &&
      Bind(handle, "ippPort", &lib->ippPort, err) &&
      Bind(handle, "cupsEncryption", &lib->cupsEncryption, err) &&
      Bind(handle, "cupsGetNamedDest", &lib->cupsGetNamedDest, err) &&
      Bind(handle, "cupsFreeDests", &lib->cupsFreeDests, err) &&
      Bind(handle, "cupsGetOption", &lib->cupsGetOption, err) &&
      Bind(handle, "cupsLastErrorString", &lib->cupsLastErrorString, err) &&
      Bind(handle, "cupsCreateJob", &lib->cupsCreateJob, err) &&
      Bind(handle, "cupsCancelJob2", &lib->cupsCancelJob2, err) &&
      Bind(handle, "cupsStartDocument", &lib->cupsStartDocument, err) &&
      Bind(handle, "cupsWriteRequestData", &lib->cupsWriteRequestData, err) &&
      Bind(handle, "cupsFinishDocument", &lib->cupsFinishDocument, err);
  if (!ok) return nullptr;
  return lib;
}

}  // namespace quire
