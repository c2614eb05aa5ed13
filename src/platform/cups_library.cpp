// SPDX-License-Identifier: MIT
#include "platform/cups_library.h"

#include "platform/shared_library.h"

namespace quire {

namespace {

// Opens the print spooler's client library at run time and gathers its functions into one table of
// pointers. The library is opened first, then each function is looked up by name and stored in its
// member. The caller receives the table only when every lookup has succeeded, so code that holds
// one need not test single pointers.
constexpr const char* kLibrary = "The print spooler library";

}  // namespace

std::unique_ptr<CupsLibrary> LoadCupsLibrary(const char* soname,
                                             std::string* err) {
  void* handle = OpenSharedLibrary(soname, kLibrary, err);
  if (handle == nullptr) return nullptr;
  auto lib = std::make_unique<CupsLibrary>();
  // The chain stops at the first entry that fails, so no later lookup runs after it and touches
  // *err. A new entry needs a member in CupsLibrary and a line here; the compiler does not check
  // that the quoted name and the member belong together.
  bool ok =
      BindEntry(handle, kLibrary, "httpConnect2", &lib->httpConnect2, err) &&
      BindEntry(handle, kLibrary, "httpSetTimeout", &lib->httpSetTimeout,
                err) &&
      BindEntry(handle, kLibrary, "httpGetFd", &lib->httpGetFd, err) &&
      BindEntry(handle, kLibrary, "httpClose", &lib->httpClose, err) &&
      BindEntry(handle, kLibrary, "httpError", &lib->httpError, err) &&
      BindEntry(handle, kLibrary, "cupsServer", &lib->cupsServer, err) &&
      BindEntry(handle, kLibrary, "ippPort", &lib->ippPort, err) &&
      BindEntry(handle, kLibrary, "cupsEncryption", &lib->cupsEncryption,
                err) &&
      BindEntry(handle, kLibrary, "cupsGetNamedDest", &lib->cupsGetNamedDest,
                err) &&
      BindEntry(handle, kLibrary, "cupsFreeDests", &lib->cupsFreeDests, err) &&
      BindEntry(handle, kLibrary, "cupsGetOption", &lib->cupsGetOption, err) &&
      BindEntry(handle, kLibrary, "cupsLastError", &lib->cupsLastError, err) &&
      BindEntry(handle, kLibrary, "cupsLastErrorString",
                &lib->cupsLastErrorString, err) &&
      BindEntry(handle, kLibrary, "cupsGetJobs2", &lib->cupsGetJobs2, err) &&
      BindEntry(handle, kLibrary, "cupsFreeJobs", &lib->cupsFreeJobs, err) &&
      BindEntry(handle, kLibrary, "cupsCreateJob", &lib->cupsCreateJob, err) &&
      BindEntry(handle, kLibrary, "cupsCancelJob2", &lib->cupsCancelJob2,
                err) &&
      BindEntry(handle, kLibrary, "cupsStartDocument", &lib->cupsStartDocument,
                err) &&
      BindEntry(handle, kLibrary, "cupsWriteRequestData",
                &lib->cupsWriteRequestData, err) &&
      BindEntry(handle, kLibrary, "cupsGetResponse", &lib->cupsGetResponse,
                err) &&
      BindEntry(handle, kLibrary, "ippGetStatusCode", &lib->ippGetStatusCode,
                err) &&
      BindEntry(handle, kLibrary, "ippDelete", &lib->ippDelete, err);
  // The partly filled table is freed with `lib`, but the handle is not closed here: the library
  // stays loaded even then.
  if (!ok) return nullptr;
  return lib;
}

}  // namespace quire
