// SPDX-License-Identifier: MIT
#include "platform/cups_library.h"

#include <dlfcn.h>

namespace quire {

namespace {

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

std::unique_ptr<CupsLibrary> LoadCupsLibrary(const char* soname,
                                             std::string* err) {
  void* handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    // dlerror's own text runs past the message line; the name is what a
    // reader needs to put it right.
    *err = std::string("The print spooler library ") + soname + " is missing";
    return nullptr;
  }
  auto lib = std::make_unique<CupsLibrary>();
  bool ok =
      Bind(handle, "httpConnect2", &lib->httpConnect2, err) &&
      Bind(handle, "httpSetTimeout", &lib->httpSetTimeout, err) &&
      Bind(handle, "httpGetFd", &lib->httpGetFd, err) &&
      Bind(handle, "httpClose", &lib->httpClose, err) &&
      Bind(handle, "httpError", &lib->httpError, err) &&
      Bind(handle, "cupsServer", &lib->cupsServer, err) &&
      Bind(handle, "ippPort", &lib->ippPort, err) &&
      Bind(handle, "cupsEncryption", &lib->cupsEncryption, err) &&
      Bind(handle, "cupsGetNamedDest", &lib->cupsGetNamedDest, err) &&
      Bind(handle, "cupsFreeDests", &lib->cupsFreeDests, err) &&
      Bind(handle, "cupsGetOption", &lib->cupsGetOption, err) &&
      Bind(handle, "cupsLastError", &lib->cupsLastError, err) &&
      Bind(handle, "cupsLastErrorString", &lib->cupsLastErrorString, err) &&
      Bind(handle, "cupsGetJobs2", &lib->cupsGetJobs2, err) &&
      Bind(handle, "cupsFreeJobs", &lib->cupsFreeJobs, err) &&
      Bind(handle, "cupsCreateJob", &lib->cupsCreateJob, err) &&
      Bind(handle, "cupsCancelJob2", &lib->cupsCancelJob2, err) &&
      Bind(handle, "cupsStartDocument", &lib->cupsStartDocument, err) &&
      Bind(handle, "cupsWriteRequestData", &lib->cupsWriteRequestData, err) &&
      Bind(handle, "cupsGetResponse", &lib->cupsGetResponse, err) &&
      Bind(handle, "ippGetStatusCode", &lib->ippGetStatusCode, err) &&
      Bind(handle, "ippDelete", &lib->ippDelete, err);
  if (!ok) return nullptr;
  return lib;
}

}  // namespace quire
