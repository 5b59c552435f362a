// An analysis file on arbitrary bytes: refused with the file, the line or key and
// a cause, or read; what is read writes back as a text that reads as the same.
#include <cstdint>
#include <string>

#include "resultfile/analysis_file.h"
#include "resultfile/file_reading.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  carrier::Analysis a;
  try {
    a = carrier::ReadAnalysisText(text, "fuzz.carriersim");
  } catch (const carrier::ResultFileError& e) {
    FUZZ_CHECK(e.details().size() == 3);  // file, line or key, cause
    return 0;
  }
  const std::string written = carrier::AnalysisText(a);
  FUZZ_CHECK(carrier::AnalysisText(carrier::ReadAnalysisText(written, "again")) == written);
  return 0;
}
