// The observables of the world (least form): created when the world is entered, stepped every
// frame and released when it is left. Each step names itself in the call-order trace.
#pragma once

class AxObservableManager {
public:
  void CreateObservables();
  void ReleaseObservables();
  void Update(float seconds);
};
AxObservableManager* GetObservableManager();
