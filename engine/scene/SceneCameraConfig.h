// The scene camera's initial settings: a record scripts may replace before a scene camera is built,
// and the process-wide default every new scene camera copies.
#pragma once

struct SCENE_CAMERA_CONFIG {
  float fFOV = 45.0f;  // degrees
  float fNearPlane = 100.0f;
  float fFarPlane = 12000.0f;
  float fYaw = 270.0f;  // degrees
  float fFarDistance = 1600.0f;
  float fFarPitch = 36.0f;  // degrees
  float fMidDistance = 1160.0f;
  float fMidPitch = 34.0f;
  float fNearDistance = 400.0f;
  float fNearPitch = 32.0f;
  float fFarZOffset = 110.0f;
  float fNearZOffset = 70.0f;
  float fInitDistanceRatio = 1.0f;  // where the start distance lies between near and far

  // What a scene camera built now starts from.
  static SCENE_CAMERA_CONFIG Default;
};
