/*
 * Reads the program's JSON layout report from a file into the Report structs with jsoncpp.
 * ReadReport parses the whole file and turns each window into a ReportWindow through ToWindow,
 * which builds its controls with ToControl and its open list with ToDropDown; every rectangle goes
 * through ToRect. Keys that are missing fall back to jsoncpp's empty values or to the defaults
 * given here, so a partial entry still gives a value.
 */
#include "tests/desktop/layout_report_reader.h"

#include <json/json.h>

#include <fstream>
#include <sstream>

namespace talmi::desktop {
namespace {

Rect ToRect(const Json::Value& v) {
  // Anything but a four-element array, a missing key included, gives the all-zero Rect, which
  // Empty() reports as empty; [10,20,110,60] gives left 10, top 20, right 110, bottom 60.
  if (!v.isArray() || v.size() != 4) return {};
  return Rect{v[0].asInt(), v[1].asInt(), v[2].asInt(), v[3].asInt()};
}

Control ToControl(const Json::Value& v) {
  Control c;
  c.name = v["name"].asString();
  c.cls = v["class"].asString();
  c.text = v["text"].asString();
  c.rect = ToRect(v["rect"]);
  c.shown = ToRect(v["shown"]);
  c.enabled = v.get("enabled", true).asBool();
  // selected stays unset unless the key is present, so option controls can be told apart from the
  // rest.
  if (v.isMember("selected")) c.selected = v["selected"].asBool();
  c.cursel = v.get("cursel", -1).asInt();
  c.zoom = v.get("zoom", 1000).asInt();
  return c;
}

DropDown ToDropDown(const Json::Value& v) {
  DropDown d;
  d.combo = v["combo"].asString();
  d.rect = ToRect(v["rect"]);
  d.count = v["count"].asInt();
  for (const Json::Value& r : v["rows"]) d.rows.push_back(DropRow{r["index"].asInt(), r["text"].asString(), ToRect(r["rect"])});
  // thumb is read only together with scrollbar, so a list with a scroll bar also has a thumb.
  if (v.isMember("scrollbar")) {
    d.scrollbar = ToRect(v["scrollbar"]);
    d.thumb = ToRect(v["thumb"]);
  }
  return d;
}

ReportWindow ToWindow(const Json::Value& v) {
  ReportWindow w;
  w.cls = v["class"].asString();
  w.title = v["title"].asString();
  w.rect = ToRect(v["rect"]);
  w.active = v["active"].asBool();
  w.maximized = v["maximized"].asBool();
  w.minimized = v["minimized"].asBool();
  // A missing minsize gives 0 for both.
  w.minWidth = v["minsize"][0].asInt();
  w.minHeight = v["minsize"][1].asInt();
  w.dpi = v.get("dpi", 0).asInt();
  w.focusVisible = v.get("focusVisible", false).asBool();
  if (v.isMember("focus")) w.focus = ToControl(v["focus"]);
  for (const Json::Value& c : v["controls"]) w.controls.push_back(ToControl(c));
  if (v.isMember("dropdown")) w.dropdown = ToDropDown(v["dropdown"]);
  return w;
}

}  // namespace

const Control* ReportWindow::Find(const std::string& name) const {
  // Returns the first control of that name in report order; the pointer points into controls and
  // lives as long as this window.
  for (const Control& c : controls)
    if (c.name == name) return &c;
  return nullptr;
}

std::vector<const Control*> ReportWindow::FindAll(const std::string& name) const {
  std::vector<const Control*> out;
  for (const Control& c : controls)
    if (c.name == name) out.push_back(&c);
  return out;
}

const ReportWindow* Report::Window(const std::string& cls) const {
  for (const ReportWindow& w : windows)
    if (w.cls == cls) return &w;
  return nullptr;
}

bool ReadReport(const std::string& path, Report& out) {
  std::ifstream in(path);
  if (!in) return false;
  std::stringstream text;
  text << in.rdbuf();
  Json::Value root;
  Json::CharReaderBuilder builder;
  std::string errors;
  std::istringstream stream(text.str());
  // A parse failure or a non-object root returns false and leaves out as it was; out is replaced
  // only once the whole report is built.
  if (!Json::parseFromStream(builder, stream, &root, &errors) || !root.isObject()) return false;
  Report r;
  r.sequence = root["sequence"].asInt();
  for (const Json::Value& w : root["windows"]) r.windows.push_back(ToWindow(w));
  for (const Json::Value& d : root["dialogs"])
    r.dialogs.push_back(ReportDialog{d["class"].asString(), d["title"].asString(), ToRect(d["rect"])});
  if (root.isMember("tooltip")) {
    r.tooltip = root["tooltip"]["text"].asString();
    if (root["tooltip"].isMember("rect")) r.tooltipRect = ToRect(root["tooltip"]["rect"]);
  }
  out = std::move(r);
  return true;
}

}  // namespace talmi::desktop
