#!/usr/bin/env python3
"""Writes the base page templates of the four page kinds (skin/XML/DeviceXml).

Each page shows its device's name, the lighting preview (one light button per
light of the page template, "light_" + number, inside the "SelectPanel") and
the page's common actions. The page classes' issues replace a template with
the device's full page. Run from the repository root.
"""

KINDS = [
    # file, page class, title key, light count, lights per row
    ("mousedevice.xml", "OrvaneMouseDevice", "ms_device_name_text", 15, 15),
    ("keyboarddevice.xml", "OrvaneKeyboardDevice", "kb_device_name_text", 170, 17),
    ("mousepaddevice.xml", "OrvaneMousePadDevice", "hard_mp_device_name_text", 15, 15),
    ("hs6533device.xml", "OrvaneHS6533Device", "hd_device_name_text", 13, 13),
]
KEY = 24
GAP = 6

HEAD = """<?xml version="1.0" encoding="utf-8"?>
<!-- Base page of this kind (written by packaging/make-page-templates.py): the
     device's name, its lighting preview and the common actions. -->
<{cls} inset="24,16,24,16">
  <VerticalLayout childpadding="12">
    <HorizontalLayout height="36" childpadding="8">
      <Label text="%[{title}]" font="5" width="300" mouse="false"/>
      <Control/>
      <Button name="deng_same_mode" text="%[deng_same_mode_text]" width="240"/>
    </HorizontalLayout>
    <Label text="%[page_light_preview_text]" font="4" height="24" textcolor="#FF9AA3B2" mouse="false"/>
    <HorizontalLayout height="{height}">
      <Control/>
      <SelectPanel name="SelectPanel" width="{width}" height="{height}" bkcolor="#FF1F2229" borderround="8,8"
                   inset="12,12,12,12">
"""
TAIL = """      </SelectPanel>
      <Control/>
    </HorizontalLayout>
    <Control/>
  </VerticalLayout>
</{cls}>
"""


def template(cls, title, count, per_row):
    rows = (count + per_row - 1) // per_row
    width = per_row * KEY + (per_row - 1) * GAP + 24
    height = rows * KEY + (rows - 1) * GAP + 24
    out = HEAD.format(cls=cls, title=title, width=width, height=height)
    for n in range(count):
        x = 12 + (n % per_row) * (KEY + GAP)
        y = 12 + (n // per_row) * (KEY + GAP)
        out += ('        <DeviceKeyButton name="light_%d" float="true" pos="%d,%d,%d,%d" '
                'borderround="5,5" bkcolor="#FF272B34"/>\n') % (n, x, y, x + KEY, y + KEY)
    return out + TAIL.format(cls=cls)


if __name__ == "__main__":
    for file, cls, title, count, per_row in KINDS:
        with open("skin/XML/DeviceXml/" + file, "w") as f:
            f.write(template(cls, title, count, per_row))
