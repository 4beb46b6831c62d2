/*
 * Finds the decimal separator of the UI language through ICU, unless a test has set an override.
 */
#include "ModelCore/NumberFormatter.h"

#include <unicode/dcfmtsym.h>
#include <unicode/locid.h>

#include "ModelCore/Localization.h"
#include "ModelCore/MTLocalizationOption.h"

namespace ModelCore {

namespace {

std::optional<std::string> gSeparatorOverride;

}  // namespace

std::string NumberFormatter::GetDecimalSeparator() {
  if (gSeparatorOverride) return *gSeparatorOverride;
  const auto tag = MTLocalizationOption::ToLanguageTag(Localization::UILanguage());
  UErrorCode status = U_ZERO_ERROR;
  // ICU calls do nothing once `status` holds a failure, so the one test below covers both the tag
  // and the symbols. For German the symbol is a comma.
  const icu::DecimalFormatSymbols symbols(icu::Locale::forLanguageTag(tag, status), status);
  if (U_FAILURE(status)) return ".";
  std::string separator;
  symbols.getConstSymbol(icu::DecimalFormatSymbols::kDecimalSeparatorSymbol).toUTF8String(separator);
  // An empty symbol falls back to a point, as a failure does.
  return separator.empty() ? "." : separator;
}

#if KORVANE_INTERNAL_BUILD
void NumberFormatter::SetDecimalSeparatorForTesting(std::optional<std::string> separator) {
  gSeparatorOverride = std::move(separator);
}
#endif

}  // namespace ModelCore
