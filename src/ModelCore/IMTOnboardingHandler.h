#pragma once

namespace ModelCore {

// The component's in-editor tutorial.
class IMTOnboardingHandler {
public:
  virtual ~IMTOnboardingHandler() = default;
  virtual bool IsShowingOnboarding() const = 0;
};

}  // namespace ModelCore
