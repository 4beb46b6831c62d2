#!/usr/bin/env python3
"""The layering checker against small fixture trees, each with the fault it must find planted."""
import importlib.machinery
import importlib.util
import os
import tempfile
import textwrap
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
_loader = importlib.machinery.SourceFileLoader("check_layering", os.path.join(HERE, "..", "..", "scripts", "check-layering"))
_spec = importlib.util.spec_from_loader("check_layering", _loader)
checker = importlib.util.module_from_spec(_spec)
_loader.exec_module(checker)


class FixtureTree:
    def __init__(self, files):
        self._dir = tempfile.TemporaryDirectory(prefix="korvane-layering-")
        self.root = self._dir.name
        for path, text in files.items():
            full = os.path.join(self.root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w") as f:
                f.write(textwrap.dedent(text))

    def findings(self):
        return checker.check(self.root)

    def findings_with(self, areas, climbs):
        return checker.check(self.root, areas, climbs)

    def __enter__(self):
        return self

    def __exit__(self, *args):
        self._dir.cleanup()


CLEAN = {
    "Core/Event.h": '#pragma once\n#include <vector>\n',
    "Platform/AppModel/ApplicationData.h": '#include "Core/Event.h"\n',
    "ModelCore/Localization.cpp": '#include "Platform/AppModel/ApplicationData.h"\n#include "Localization.h"\n',
    "AppLogic/App/Navigation.cpp": '#include "ModelCore/Localization.h"\n#include "Core/Event.h"\n',
    "Platform.UI/Frame.cpp": '#include <QWidget>\n#include "AppLogic/App/Navigation.h"\n',
    "ModelCore.UI/RenderPanel.cpp": '#include <QOpenGLWidget>\n#include "Platform.UI/Frame.h"\n',
    "UI.Controls/KorvaButton.cpp": '#include "ModelCore.UI/RenderPanel.h"\n',
    "Korvane/main.cpp": '#include "UI.Controls/KorvaButton.h"\n#include "ModelCore.UI/RenderPanel.h"\n',
    "AppLogic/CMakeLists.txt": 'korvane_library(korvane_applogic DEPS korvane_core)  # no Qt6:: here\n',
    "Platform.UI/CMakeLists.txt": 'find_package(Qt6 REQUIRED COMPONENTS Widgets)\n',
    "CadConverterProcess/main.cpp": '#include "Kernel/FileFormats/Converter.h"\n#include "BaseLib/Logging.h"\n',
    "BaseLib/Logging.cpp": '#include "BaseLib/Logging.h"\n',
}


class LayeringTest(unittest.TestCase):
    def assertFinds(self, files, *expected):
        with FixtureTree({**CLEAN, **files}) as tree:
            findings = tree.findings()
        self.assertEqual(len(findings), len(expected), findings)
        for finding, text in zip(sorted(findings), sorted(expected)):
            self.assertIn(text, finding)

    def test_a_clean_tree_passes(self):
        self.assertFinds({})

    def test_upward_includes_are_found_with_file_and_line(self):
        cases = [
            ("ModelCore/Planted.cpp", '#include "Core/Event.h"\n#include "AppLogic/App/Navigation.h"\n',
             'ModelCore/Planted.cpp:2: ModelCore includes "AppLogic/App/Navigation.h" of the higher layer AppLogic'),
            ("Core/Planted.h", '#include "Platform/AppModel/ApplicationData.h"\n', "higher layer Platform/AppModel"),
            ("Platform/AppModel/Planted.h", '#include "Platform.UI/Frame.h"\n', "higher layer Platform.UI"),
            ("ModelCore/Planted.h", '#include "ModelCore.UI/RenderPanel.h"\n', "higher layer ModelCore.UI"),
            ("AppLogic/Planted.h", '#include "UI.Controls/KorvaButton.h"\n', "higher layer UI.Controls"),
            ("UI.Controls/Planted.h", '#include "Korvane/Shell/App.h"\n', "higher layer Korvane"),
        ]
        for path, text, expected in cases:
            with self.subTest(path=path, expected=expected):
                self.assertFinds({path: text}, expected)

    def test_an_area_includes_only_the_areas_its_line_names(self):
        self.assertFinds({
            "AppLogic/Foundation/Json.h": '#include "Core/Event.h"\n',
            "AppLogic/Preferences/UserPreferences.cpp": '#include "AppLogic/Foundation/Json.h"\n',
            "AppLogic/App/Launch.cpp": '#include "AppLogic/Preferences/UserPreferences.h"\n',
        })
        self.assertFinds(
            {"AppLogic/Preferences/Planted.cpp": '#include "AppLogic/Foundation/Json.h"\n#include "AppLogic/App/Navigation.h"\n'},
            'AppLogic/Preferences/Planted.cpp:2: area Preferences includes "AppLogic/App/Navigation.h" of area App, '
            'which is not among the areas Preferences may include')
        # The ground includes no other area.
        self.assertFinds({"AppLogic/Foundation/Planted.h": '#include "AppLogic/Preferences/UserPreferences.h"\n'},
                         "area Foundation includes")

    def test_the_admin_menu_is_included_only_by_itself_and_main(self):
        self.assertFinds({
            "AppLogic/AdminMenu/SyncAdminPageViewModel.h": '#include "AppLogic/Preferences/UserPreferences.h"\n',
            "Korvane/AdminMenu/AdminMenuDialog.cpp": '#include "AppLogic/AdminMenu/SyncAdminPageViewModel.h"\n',
            "Korvane/main.cpp": '#include "Korvane/AdminMenu/AdminMenuDialog.h"\n',
        })
        self.assertFinds(
            {"Korvane/Shell/App.cpp": '#include "Korvane/AdminMenu/AdminMenuDialog.h"\n'},
            'Korvane/Shell/App.cpp:1: "Korvane/AdminMenu/AdminMenuDialog.h" of the admin menu is included outside it')
        self.assertFinds(
            {"AppLogic/App/Planted.cpp": '#include "AppLogic/AdminMenu/SyncAdminPageViewModel.h"\n'},
            "of the admin menu is included outside it")

    def test_an_area_the_table_does_not_name_is_found(self):
        self.assertFinds({"AppLogic/Unlisted/Thing.h": '#include "Core/Event.h"\n'},
                         "AppLogic/Unlisted: the area is not in check-layering's area table")

    def test_the_area_table_is_an_order(self):
        self.assertEqual(checker.area_table_findings(checker.AREAS), [])
        findings = checker.area_table_findings({"Ground": [], "Upper": ["Ground", "Lower"], "Lower": ["Ground", "Nowhere"]})
        self.assertEqual(findings, ["area table: Upper may include Lower, which does not stand below it",
                                    "area table: Lower may include Nowhere, which is no area"])

    def test_a_listed_climb_is_allowed_until_it_is_gone(self):
        areas = {"Ground": [], "Lower": ["Ground"], "Upper": ["Ground", "Lower"]}
        climb = {"AppLogic/Lower/Store.cpp": '#include "AppLogic/Upper/Card.h"\n', "AppLogic/Upper/Card.h": ""}
        with FixtureTree({**climb, "AppLogic/Ground/Json.h": ""}) as tree:
            self.assertEqual(len(tree.findings_with(areas, {})), 1)
            self.assertEqual(tree.findings_with(areas, {("Lower", "Upper"): "waits"}), [])
        with FixtureTree({"AppLogic/Lower/Store.cpp": "", "AppLogic/Upper/Card.h": ""}) as tree:
            self.assertEqual(tree.findings_with(areas, {("Lower", "Upper"): "waits"}),
                             ["area table: Lower no longer includes Upper; its line in CLIMBS goes"])

    def test_the_converter_and_the_application_stay_apart(self):
        self.assertFinds({"BaseLib/Planted.cpp": '#include "Core/Event.h"\n'}, "crosses between the converter")
        self.assertFinds({"AppLogic/Planted.cpp": '#include "BaseLib/Logging.h"\n'}, "crosses between the converter")

    def test_qt_below_platform_ui_is_found_in_includes_and_cmake(self):
        self.assertFinds({"AppLogic/Planted.cpp": '#include <QString>\n#include <string>\n'}, "Qt header <QString> below")
        self.assertFinds({"Core/Planted.h": '#include <QtCore/QObject>\n'}, "Qt header <QtCore/QObject> below")
        self.assertFinds({"ModelCore/CMakeLists.txt": 'korvane_library(m DEPS Qt6::Core)\n'},
                         "ModelCore/CMakeLists.txt:1: Qt is linked below Platform.UI")
        self.assertFinds({"UI.Controls/Planted.cpp": '#include <QLabel>\n'})

    def test_test_hooks_live_only_in_internal_builds(self):
        hooked = {
            "outside": ("void ResetForTesting();\n", 1),
            "inside": ("#if KORVANE_INTERNAL_BUILD\nvoid ResetForTesting();\n#endif\n", 0),
            "defined": ("#if defined(KORVANE_INTERNAL_BUILD)\nvoid ResetForTesting();\n#endif\n", 0),
            "ifdef": ("#ifdef KORVANE_INTERNAL_BUILD\nvoid ResetForTesting();\n#endif\n", 0),
            "else branch": ("#if KORVANE_INTERNAL_BUILD\nint a;\n#else\nvoid ResetForTesting();\n#endif\n", 1),
            "ifndef else": ("#ifndef KORVANE_INTERNAL_BUILD\nint a;\n#else\nvoid ResetForTesting();\n#endif\n", 0),
            "ifndef branch": ("#ifndef KORVANE_INTERNAL_BUILD\nvoid ResetForTesting();\n#endif\n", 1),
            "nested": ("#if KORVANE_INTERNAL_BUILD\n#if __linux__\nvoid ResetForTesting();\n#endif\n#endif\n", 0),
            "after the block": ("#if KORVANE_INTERNAL_BUILD\n#endif\nvoid ResetForTesting();\n", 1),
            "other condition": ("#if KORVANE_DEBUG\nvoid ResetForTesting();\n#endif\n", 1),
            "comment and text": ('// ResetForTesting() is internal\nconst char* k = "ResetForTesting";\n/* ResetForTesting */\n', 0),
            "call": ("void F() { App::ResetProcessStateForTesting(); }\n", 1),
            "test-only name": ("void ForceLocalLoginUser(User u);\n", 1),
            "test-only name inside": ("#if KORVANE_INTERNAL_BUILD\nvoid ForceLocalLoginUser(User u);\n#endif\n", 0),
            "other spelling": ("#if KORVANE_INTERNAL_BUILD\nvoid ResetForTests();\n#endif\n", 1),
            "marked by a comment": ("static void Reset();  // tests\n", 1),
            "marked for tests": ("static void SetInstance(std::shared_ptr<A> a);  // for tests\n", 1),
            "marked and named": ("#if KORVANE_INTERNAL_BUILD\nstatic void ResetForTesting();  // tests\n#endif\n", 0),
            "a comment on a call": ("  Reset();  // the tests' state goes\n", 0),
            "launch flag outside": ('if (token == "-isUITesting") wipe();\n', 1),
            "launch flag inside": ('#if KORVANE_INTERNAL_BUILD\nif (token == "-isUITesting") wipe();\n#endif\n', 0),
            "launch flag in a comment": ('// "-isUITesting" wipes the settings\n', 0),
        }
        for name, (text, count) in hooked.items():
            with self.subTest(name):
                with FixtureTree({**CLEAN, "AppLogic/App/Hooked.cpp": text}) as tree:
                    self.assertEqual(len(tree.findings()), count, tree.findings())


if __name__ == "__main__":
    unittest.main()
