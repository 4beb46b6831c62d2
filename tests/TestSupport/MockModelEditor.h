/*
 * Implements the editor interface with gmock methods, so a test scripts answers with ON_CALL and
 * checks calls with EXPECT_CALL.
 */
#pragma once

#include <gmock/gmock.h>

#include "ModelCore/IMTModelEditor.h"

namespace Korvane::Testing {

// A model editor whose every answer and call the test sets and checks.
class MockModelEditor : public ModelCore::IMTModelEditor {
public:
  MOCK_METHOD(void, SetKernelPreference, (ModelCore::Preference, bool), (override));
  MOCK_METHOD(void, ResetKernelPreferences, (), (override));
  // Unless scripted, gmock answers with a default-constructed value, here an empty optional.
  MOCK_METHOD(std::optional<ModelCore::MTProjectSnapshotConfig>, GetDefaultSnapshotConfig, (), (override));
  MOCK_METHOD(void, SetSnapshotConfig, (const ModelCore::MTProjectSnapshotConfig&), (override));
  MOCK_METHOD(void, ResetSnapshotConfig, (), (override));
  MOCK_METHOD(void, SetDefaultShapeColor, (ModelCore::Color), (override));
  // The unscripted answer is a null pointer, so a test whose code dereferences the result must
  // supply a manager first. The same goes for GetCameraController.
  MOCK_METHOD(std::shared_ptr<ModelCore::IMTColorPaletteManager>, GetColorPaletteManager, (), (override));
  // The const qualifier has to match the interface, or `override` fails to compile.
  MOCK_METHOD(ModelCore::Unit, GetWorkspaceUnit, (), (const, override));
  MOCK_METHOD(ModelCore::ImperialFormatType, GetImperialFormat, (), (const, override));
  MOCK_METHOD(ModelCore::DegreeFormatType, GetDegreeFormat, (), (const, override));
  MOCK_METHOD(std::shared_ptr<ModelCore::IMTCameraController>, GetCameraController, (), (override));
  MOCK_METHOD(void, SetGridPlane, (ModelCore::BasePlane), (override));
  MOCK_METHOD(void, SaveUIState, (), (override));
};

}  // namespace Korvane::Testing
