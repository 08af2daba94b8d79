// MODULE and the library's entry points: every call stores its device
// context, locks the host's record and settings block for its length, and
// hands the message to one effect hook or a small handler of its own.
#include "module/module.h"

#include "palette/palette_internal.h"

HDC moduleDC;
HINSTANCE moduleInstance;
HGLOBAL moduleHostData;
ModuleHostRecord* moduleHostRecord;
ModuleSettings* moduleSettings;
// The effect reads the locked settings block through it during a call.
EffectSettings* currentSettings;

WORD MODULE(WORD message, WORD dc, WORD hostData) {
  moduleDC = static_cast<HDC>(HandleFromWord16(dc));
  moduleHostData = HandleFromWord16(hostData);

  moduleHostRecord = static_cast<ModuleHostRecord*>(GlobalLock(moduleHostData));
  if (moduleHostRecord == NULL) return 0;
  HGLOBAL settingsHandle = HandleFromWord16(moduleHostRecord->settingsHandle);
  moduleSettings = static_cast<ModuleSettings*>(GlobalLock(settingsHandle));
  if (moduleSettings == NULL) {
    GlobalUnlock(moduleHostData);
    moduleHostRecord = NULL;
    return 0;
  }
  currentSettings = &moduleSettings->settings;

  switch (message) {
    case MODULE_START:
      // Every start of a run reseeds, from the low 16 bits of the time.
      RandomSeed(static_cast<unsigned int>(static_cast<uint32_t>(RuntimeTime()) & 0xFFFFu));
      EffectStart();
      break;
    case MODULE_CLEAR:
      ClearScreen();
      break;
    case MODULE_STEP:
      EffectStep();
      break;
    case MODULE_END:
      EffectEnd();
      break;
    case MODULE_DESCRIBE:
      moduleSettings->moduleInstance = HandleToWord16(moduleInstance);
      for (WORD i = 0; i < 4; i++) moduleSettings->controlIds[i] = static_cast<WORD>(i + 1);
      ModuleDescribe();
      break;
    case MODULE_IDLE:
      ModuleIdle();
      break;
    case MODULE_CONTROL_CHANGED:
    case MODULE_CONTROL_CHANGED + 1:
    case MODULE_CONTROL_CHANGED + 2:
    case MODULE_CONTROL_CHANGED_LAST:
      EffectControlChanged(message - MODULE_CONTROL_CHANGED);
      break;
    case MODULE_ALLOCATE:
      EffectAllocate();
      break;
    default:  // 4, 11 and every other value
      break;
  }

  GlobalUnlock(settingsHandle);
  GlobalUnlock(moduleHostData);
  // Nothing of the host's is valid between calls.
  currentSettings = NULL;
  moduleSettings = NULL;
  moduleHostRecord = NULL;
  return 0;
}

int LibMain(HINSTANCE instance, WORD, WORD heapSize, LPSTR) {
  if (heapSize == 0) return 0;
  moduleInstance = instance;
  return 1;
}

int WEP(int) { return 1; }

int ClearScreen(void) {
  PatBlt(moduleDC, 0, 0, currentSettings->width, currentSettings->height, BLACKNESS);
  return 0;
}

int ModuleDescribe(void) { return 0; }

int ModuleIdle(void) { return 0; }

// The palette engine's word of the host record, written while a call holds
// the record locked.
void ModuleSetPaletteReleased(WORD released) {
  if (moduleHostRecord != NULL) moduleHostRecord->paletteReleased = released;
}
