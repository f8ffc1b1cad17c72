// A request as scripts make it: the native's answer stays in C++ and nothing is pushed back.
#pragma once

template <auto F>
struct Unanswered;
template <class R, class... A, R (*F)(A...)>
struct Unanswered<F> {
  static void Send(A... args) { F(args...); }
};
