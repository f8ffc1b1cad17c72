// The abstract maker of one widget class, registered under the class's name.
#pragma once

#include <new>

class GeWindow;

class GeWindowFactory {
public:
  virtual ~GeWindowFactory() = default;
  // Equals the class name of the widget made.
  virtual const char* GetTypeName() const = 0;
  // A new widget with that name, null when memory runs out.
  virtual GeWindow* Create(const char* name) = 0;
};

// Declares <Widget>Factory, making Widget, with its one static instance.
#define GE_DECLARE_WINDOW_FACTORY(Widget)                                       \
  class Widget##Factory : public GeWindowFactory {                              \
  public:                                                                       \
    const char* GetTypeName() const override { return #Widget; }                \
    GeWindow* Create(const char* name) override;                                \
    static Widget##Factory* Instance() {                                        \
      static Widget##Factory s_kInstance;                                       \
      return &s_kInstance;                                                      \
    }                                                                           \
  }

// Defines the Create of a factory declared above.
#define GE_DEFINE_WINDOW_FACTORY(Widget) \
  GeWindow* Widget##Factory::Create(const char* name) { return new (std::nothrow) Widget(name ? name : ""); }
