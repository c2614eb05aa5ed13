// SPDX-License-Identifier: MIT
// The print spooler's client library, loaded when the viewer first asks for
// the printer rather than at start: it brings some thirty libraries of its
// own (encryption, Kerberos, service discovery), and linking them in at
// start cost several times what the viewer does to show its first screen.
#ifndef QUIRE_PLATFORM_CUPS_LIBRARY_H_
#define QUIRE_PLATFORM_CUPS_LIBRARY_H_

#include <cups/cups.h>

#include <memory>
#include <string>

namespace quire {

/// The library's entry points the printer port uses, typed as the header
/// declares them.
struct CupsLibrary {
  decltype(&::httpConnect2) httpConnect2;
  decltype(&::httpSetTimeout) httpSetTimeout;
  decltype(&::httpGetFd) httpGetFd;
  decltype(&::httpClose) httpClose;
  decltype(&::httpError) httpError;
  decltype(&::cupsServer) cupsServer;
  decltype(&::ippPort) ippPort;
  decltype(&::cupsEncryption) cupsEncryption;
  decltype(&::cupsGetNamedDest) cupsGetNamedDest;
  decltype(&::cupsFreeDests) cupsFreeDests;
  decltype(&::cupsGetOption) cupsGetOption;
  decltype(&::cupsLastError) cupsLastError;
  decltype(&::cupsLastErrorString) cupsLastErrorString;
  decltype(&::cupsGetJobs2) cupsGetJobs2;
  decltype(&::cupsFreeJobs) cupsFreeJobs;
  decltype(&::cupsCreateJob) cupsCreateJob;
  decltype(&::cupsCancelJob2) cupsCancelJob2;
  decltype(&::cupsStartDocument) cupsStartDocument;
  decltype(&::cupsWriteRequestData) cupsWriteRequestData;
  decltype(&::cupsGetResponse) cupsGetResponse;
  decltype(&::ippGetStatusCode) ippGetStatusCode;
  decltype(&::ippDelete) ippDelete;
};

/// The shared object of the library's version 2 interface, which the
/// header describes.
inline constexpr const char* kCupsSoname = "libcups.so.2";

/// Loads the shared object `soname` (once per process; later calls find it
/// loaded) and the entry points. nullptr with the reason in `*err` when the
/// library or one of them is missing. The library stays loaded until the
/// process ends: its dependencies register exit handlers of their own.
std::unique_ptr<CupsLibrary> LoadCupsLibrary(const char* soname,
                                             std::string* err);

}  // namespace quire

#endif  // QUIRE_PLATFORM_CUPS_LIBRARY_H_
