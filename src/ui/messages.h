#pragma once

#include <string>
#include <vector>

namespace mxv {

enum Language : int { kGerman = 0, kEnglish = 1, kCzech = 2 };

// The numbers of the message table: 3001.. questions, notes and failures,
// 3100.. dialog titles and report texts, 4000.. captions, 5000.. tool tips.
enum MessageNumber : int {
  kMsgLnbInputUsed = 3001,
  kMsgBandUsed = 3002,
  kMsgLnbInputUnused = 3003,
  kMsgFrequencyNotANumber = 3004,
  kMsgFrequencyOutOfRange = 3005,
  kMsgLastChannel = 3006,
  kMsgChannelNotApplicable = 3007,
  kMsgFileExists = 3008,
  kMsgChannelListSaved = 3010,
  kMsgExportCanceled = 3011,
  kMsgPlanNotEmpty = 3012,
  kMsgSettingsLoaded = 3013,
  kMsgLoadingCanceled = 3014,
  kMsgSettingsSaved = 3015,
  kMsgSavingCanceled = 3016,
  kMsgWrongFile = 3017,
  kMsgNoEntrySelected = 3018,
  kMsgDataSaved = 3019,
  kMsgSavingDataCanceled = 3020,
  kMsgNothingToPrint = 3021,
  kMsgPrintCanceled = 3022,
  kMsgErrorIn = 3023,
  kMsgErrorCaption = 3024,
  kMsgBandUnavailable = 3025,
  kMsgSaveChangedPlan = 3026,
  kMsgPlanErrorsQuestion = 3027,
  kMsgMoreErrors = 3028,
  kMsgStepDropsChannels = 3029,
  kMsgSaveChannelListTitle = 3100,
  kMsgOpenProjectTitle = 3101,
  kMsgSaveProjectTitle = 3102,
  kMsgOpenDeviceFileTitle = 3103,
  kMsgSaveDeviceFileTitle = 3104,
  kMsgExportTitle = 3105,
  kMsgReportDate = 3106,
  kMsgFileInformation = 3107,
  kMsgPrintTitle = 3108,
  kMsgFrequencySteps = 3109,
  kMsgSavePictureTitle = 3110,
  kMsgMenuFile = 4000,
  kMsgMenuLoadProject = 4001,
  kMsgMenuSaveProject = 4002,
  kMsgMenuLoadDeviceFile = 4003,
  kMsgMenuSaveDeviceFile = 4004,
  kMsgMenuExport = 4005,
  kMsgMenuPrint = 4006,
  kMsgMenuExit = 4007,
  kMsgMenuPlanCheck = 4008,
  kMsgMenuFrequencyStep = 4010,
  kMsgMenuLanguage = 4020,
  kMsgMenuHelp = 4031,
  kMsgMenuAbout = 4032,
  kMsgSatelliteLnb = 4040,
  kMsgSatelliteBand = 4041,
  kMsgSettingsFrame = 4042,
  kMsgTransponderNo = 4043,
  kMsgSelectedLnb = 4044,
  kMsgSatFrequency = 4045,
  kMsgAddButton = 4050,
  kMsgRemoveButton = 4051,
  kMsgCreateButton = 4052,
  kMsgFindingError = 4060,
  kMsgFindingNote = 4061,
  kMsgNoFindings = 4062,
  kMsgFindingCounts = 4063,
  kMsgSavePictureButton = 4064,
  kMsgPrintButton = 4065,
  kMsgCloseButton = 4066,
  kMsgFreeRoom = 4067,
  kMsgTipSatellite = 5000,
  kMsgTipBand = 5001,
  kMsgTipCreate = 5002,
  kMsgTipRemove = 5003,
  kMsgTipAdd = 5004,
  kMsgTipInputFrequency = 5005,
  kMsgTipLnb = 5006,
  kMsgTipOutputChannel = 5007,
  kMsgTipSavePicture = 5010,
  kMsgTipPrintPicture = 5011,
  kMsgTipFindings = 5012,
};

// The numbered text in the given language: English for English and Czech,
// German for German, the column's fall-back for an unknown number, and the
// empty text for a language outside 0..2.
std::string GetMessageText(int number, int language);
// A message's "%1", "%2", … replaced by the values, in order.
std::string WithValues(std::string text, const std::vector<std::string>& values);

}  // namespace mxv
