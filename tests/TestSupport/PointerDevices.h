/*
 * Supplies simulated pointing devices, each created on first use and then shared by later callers.
 * The application object owns them as their parent, so it must exist before the first call.
 */
#pragma once

#include <QCoreApplication>
#include <QPointer>
#include <QPointingDevice>

namespace Korvane::Testing {

// The touch screen and pen (tip and eraser) that tests send Qt's touch and tablet events from.
// Made once the application exists, gone with it.
inline const QPointingDevice* TestTouchScreen() {
  // QPointer turns null when the application deletes the device, so a call under a new application
  // makes a fresh one instead of returning a dangling pointer.
  static QPointer<QPointingDevice> device;
  if (!device)
    device = new QPointingDevice("test touch screen", 1001, QInputDevice::DeviceType::TouchScreen,
                                 QPointingDevice::PointerType::Finger, QInputDevice::Capability::Position, 10, 0,
                                 QString(), QPointingDeviceUniqueId(), qApp);
  return device;
}

// Reports pressure as well as position, with one point and two buttons, where the touch screen has
// ten points and no buttons.
inline const QPointingDevice* TestPen() {
  static QPointer<QPointingDevice> device;
  if (!device)
    device = new QPointingDevice("test pen", 1002, QInputDevice::DeviceType::Stylus, QPointingDevice::PointerType::Pen,
                                 QInputDevice::Capability::Position | QInputDevice::Capability::Pressure, 1, 2,
                                 QString(), QPointingDeviceUniqueId(), qApp);
  return device;
}

// Also a stylus with the pen's capabilities; the pointer type and the id 1003 tell them apart.
inline const QPointingDevice* TestEraser() {
  static QPointer<QPointingDevice> device;
  if (!device)
    device = new QPointingDevice("test eraser", 1003, QInputDevice::DeviceType::Stylus,
                                 QPointingDevice::PointerType::Eraser,
                                 QInputDevice::Capability::Position | QInputDevice::Capability::Pressure, 1, 2,
                                 QString(), QPointingDeviceUniqueId(), qApp);
  return device;
}

}  // namespace Korvane::Testing
