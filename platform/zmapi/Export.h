#pragma once
// Every class and function of the platform that the module derives from,
// casts to or calls is visible outside its library: the module is built with
// hidden visibility, so type information must come from one place.
#define ZM_EXPORT __attribute__((visibility("default")))
