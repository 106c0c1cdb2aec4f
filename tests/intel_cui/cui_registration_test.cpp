// Reaching the CUI object through COM: the registration, the server's refusal, the
// ProgID removed, and the registration program the demo uses.
#include "cui_fixture.h"

namespace {

HRESULT LookUpProgId() {
  CLSID classId;
  // Fails with CO_E_CLASSSTRING, 0x800401F3, while the ProgID is not registered.
  return CLSIDFromProgID(L"Igfxext.CUIExternal", &classId);
}

// The ProgID is put back even when a check fails.
struct ProgIdRemoved {
  ProgIdRemoved() { SimCui_RemoveProgId(); }
  ~ProgIdRemoved() { SimCui_Register(nullptr); }
};

TEST_F(CuiTest, WithoutARegisteredClassTheInitialisationTakesTheControlLibraryBranch) {
  // COM must be initialised on this thread before the ProgID lookup and the object's creation.
  CoInitialize(nullptr);
  {
    ProgIdRemoved removed;
    EXPECT_EQ(LookUpProgId(), static_cast<HRESULT>(0x800401F3));
    IntelCardInitial_EDP();
    EXPECT_FALSE(cui::HasObject());
    EXPECT_NE(Intel_Mode, kIntelModeCui);
  }
  EXPECT_EQ(LookUpProgId(), S_OK);
  // With the ProgID gone, the initialisation never enumerated displays and left no object alive.
  EXPECT_TRUE(SimLogEntries("CuiEnumAttachable").empty());
  EXPECT_EQ(SimCui_LiveObjects(), 0);
  EXPECT_TRUE(host.boxes.empty());
  EXPECT_EQ(IntelCardInitial_EDP(), 1) << "registered again";
}

TEST_F(CuiTest, TheServerRefusesCreationUnlessTheProcessEnablesIt) {
  CoInitialize(nullptr);
  CLSID classId;
  ASSERT_EQ(CLSIDFromProgID(L"Igfxext.CUIExternal", &classId), S_OK);
  void* object = nullptr;
  SimCui_SetAvailable(0);
  // While unavailable, creation fails and the out pointer stays null.
  EXPECT_TRUE(FAILED(CoCreateInstance(classId, nullptr, CLSCTX_SERVER, kCuiInterfaceId, &object)));
  EXPECT_EQ(object, nullptr);
  SimCui_SetAvailable(1);
  EXPECT_EQ(CoCreateInstance(classId, nullptr, CLSCTX_SERVER, kCuiInterfaceId, &object), S_OK);
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(SimCui_LiveObjects(), 1);
  // Releasing the only reference brings the live count back to 0.
  static_cast<IUnknown*>(object)->Release();
  EXPECT_EQ(SimCui_LiveObjects(), 0);
}

TEST_F(CuiTest, TheRegistrationProgramRemovesAndRestoresTheServer) {
  CoInitialize(nullptr);
  ProgramSpec spec;
  // The program beside the test binary unregisters and then registers the server; its output is
  // printed if an exit code is not 0, and after /register the CUI branch opens again.
  spec.program = Widen(OutDir() + "\\cui_register.exe");
  spec.arguments = L"/unregister";
  ProgramResult result = RunProgram(spec);
  EXPECT_EQ(result.exitCode, 0) << result.output;
  EXPECT_NE(LookUpProgId(), S_OK);
  spec.arguments = L"/register";
  result = RunProgram(spec);
  EXPECT_EQ(result.exitCode, 0) << result.output;
  EXPECT_EQ(LookUpProgId(), S_OK);
  EXPECT_EQ(IntelCardInitial_EDP(), 1);
}

}  // namespace
