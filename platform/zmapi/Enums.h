#pragma once
// Enumerations and constants of the host interface.
#include <cstdint>

namespace zmapi {

enum DocumentTypeEnum : int {
  zmDocumentUnknown = 0,
  zmDocumentDrawing = 1,
  zmDocumentFragment = 2,
  zmDocumentSpecification = 3,
  zmDocumentPart = 4,
  zmDocumentAssembly = 5,
  zmDocumentTextual = 6,
  zmDocumentTechnologyAssembly = 7,
};

enum zmObj3dTypeEnum : int {
  o3d_unknown = 0,
  o3d_planeXOY = 1,
  o3d_pointCS = 4,
  o3d_edge = 7,
  o3d_face = 8,
  o3d_body = 9,
  o3d_point3D = 20,
  o3d_localCS = 30,
  o3d_polyline = 53,
  o3d_spline = 55,
  o3d_SurfacesIntersectionCurve = 98,
  o3d_userFolder = 300,
  o3d_Equidistant3D = 501,
  o3d_TrimmedCurve = 502,
  o3d_AxisFromPointByDirection = 559,
  o3d_Curve3DWithoutHistory = 560,
  o3d_SplineOnSurface = 565,
  o3d_Contour3D = 568,
  o3d_LineSegment3D = 570,
  o3d_UserDesignationObject3D = 607,
  o3d_UserDesignationCompObj = 611,
};

// How a point of the part is made (IPoint3D).
enum zmPointDefinitionEnum : int {
  zmPointByCoordinates = 0,
  zmPointOnSurface = 6,
};

// What the (u, v) of a point on a face are: fractions of the face's
// parameter box (0 at its lower bound, 1 at its upper), or the face's own
// parameters.
enum zmSurfaceParamKindEnum : int {
  zmSurfaceParamFraction = 0,
  zmSurfaceParamOwn = 1,
};

// API object type of a part.
constexpr int zmObjectPart7 = 11000;

enum zmUseColorEnum : int {
  useColorUnknown = -1,
  useColorOur = 0,
  useColorOwner = 1,
  useColorSource = 2,
  useColorLayer = 3,
};

enum zmMessageTypeEnum : int {
  zmMessageError = 16,
  zmMessageQuestion = 32,
  zmMessageWarning = 48,
  zmMessageInformation = 64,
};

enum zmMessageButtonSetEnum : int {
  zmButtonSetOk = 0,
  zmButtonSetOkCancel = 1,
  zmButtonSetYesNoCancel = 3,
  zmButtonSetYesNo = 4,
};

enum zmMessageButtonEnum : int {
  zmButtonOk = 1,
  zmButtonCancel = 2,
  zmButtonYes = 6,
  zmButtonNo = 7,
};

enum zmRunCommandModeEnum : int {
  zmRunCommandMenu = 0,
};

enum zmSystemPathEnum : int {
  zmApplications = 1,
};

// The host's edit colours.
enum zmEditColorTypeEnum : int {
  zmECSelectObject = 0,
  zmECChooseObject1 = 1,
  zmECChooseObject2 = 2,
  zmECChooseObject3 = 3,
  zmECPassiveParts = 4,
  zmECFacePhantom = 5,
  zmECLabelsPhantom = 6,
  zmECDimensions = 7,
};

// The kinds of row of an object's property page.
enum zmObjectPropertyControlTypeEnum : int {
  zmOPControlGroup = 0,
  zmOPControlEditDouble = 7,
  zmOPControlListCheck = 15,
  zmOPControlListString = 17,
  zmOPControlEdit = 31,
  zmOPControlExternalStringEdit = 35,
};

// Error code of a process the user cancelled.
constexpr int zmErrorProcessCancelled = -4;

// A colour in the host's byte order 0x00BBGGRR.
using COLORREF = std::uint32_t;

}  // namespace zmapi
