/*
 * Turns an MCP tool call into one bridge method call and wraps the outcome as tool content.
 * dispatchTool looks the name up in the catalogue and in kRoutes, filters the arguments through
 * passedParams, calls run, and shapes the result by the route's Wrap. Failures after the lookup
 * come back as error content instead of exceptions.
 */
#include "editor/mcp/tool_dispatch.h"

#include <initializer_list>
#include <stdexcept>
#include <string_view>

#include <nlohmann/json.hpp>

#include "editor/core/values/text_excerpt.h"
#include "editor/core/values/json_text.h"
#include "editor/mcp/tool_catalogue.h"

namespace dad {

namespace {

enum class Wrap { Text, Image };

struct ToolRoute {
  std::string_view tool;
  const char* method;
  // Parameters passed on; empty passes every argument.
  std::initializer_list<const char*> keys;
  Wrap wrap;
};

// A tool needs a row here and an entry in the catalogue; with either missing, dispatchTool reports
// it as unknown. A row with keys drops other arguments, so a new schema property has to be added
// to its list too.
const ToolRoute kRoutes[] = {
    {"quv_describe", "describe", {"documentId"}, Wrap::Text},
    {"quv_read_style", "readStyle", {"documentId", "path"}, Wrap::Text},
    {"quv_apply_op", "applyOp", {"op", "documentId"}, Wrap::Text},
    {"quv_apply_ops", "applyOps", {"ops", "documentId"}, Wrap::Text},
    {"quv_read_pixels", "readPixels", {}, Wrap::Text},
    {"quv_screenshot", "screenshot", {}, Wrap::Image},
    {"quv_export_spritesheet", "exportSpriteSheet", {}, Wrap::Text},
    {"quv_set_reference", "setReference", {}, Wrap::Text},
    {"quv_get_reference", "getReference", {}, Wrap::Image},
    {"quv_undo", "undo", {"documentId"}, Wrap::Text},
    {"quv_redo", "redo", {"documentId"}, Wrap::Text},
    {"quv_open_document", "openDocument", {}, Wrap::Text},
    {"quv_save_document", "saveDocument", {}, Wrap::Text},
    {"quv_export_file", "exportFile", {}, Wrap::Text},
};

const ToolRoute* findRoute(std::string_view tool) {
  for (const ToolRoute& r : kRoutes)
    if (r.tool == tool) return &r;
  return nullptr;
}

Json passedParams(const ToolRoute& route, const Json& args) {
  // Without keys the arguments go on untouched, even when they are not an object. With the key
  // documentId, {documentId: "a", x: 1} becomes {documentId: "a"}, and an absent key stays absent
  // instead of turning into null.
  if (route.keys.size() == 0) return args;
  Json params = Json::object();
  if (!args.is_object()) return params;
  for (const char* key : route.keys)
    if (auto it = args.find(key); it != args.end()) params[key] = *it;
  return params;
}

Json textBlock(std::string text) { return Json{{"type", "text"}, {"text", std::move(text)}}; }

// A string result is used as it is, since JSON text would put quotes around it.
Json textContent(const Json& result) {
  return Json{{"content", Json::array({textBlock(result.is_string() ? result.get<std::string>()
                                                                    : jsonText(result))})}};
}

// An image block of the result's png, then the JSON text of the rest.
Json imageContent(const Json& result) {
  Json rest = Json::object();
  Json png;
  for (auto it = result.begin(); it != result.end(); ++it) {
    if (it.key() == "png") png = it.value();
    else rest[it.key()] = it.value();
  }
  Json image{{"type", "image"}, {"data", std::move(png)}, {"mimeType", "image/png"}};
  return Json{{"content", Json::array({std::move(image), textBlock(jsonText(rest))})}};
}

Json errorContent(const std::string& message) {
  return Json{{"content", Json::array({textBlock("Error: " + message)})}, {"isError", true}};
}

}  // namespace

Json dispatchTool(const std::string& name, const Json& args, const BridgeMethodRunner& run) {
  const ToolRoute* route = findMcpTool(name) != nullptr ? findRoute(name) : nullptr;
  if (route == nullptr) throw std::runtime_error("unknown tool: " + textExcerpt(name));
  // Also covers building the parameters and the content, so a result that cannot be wrapped ends
  // as error content.
  try {
    const Json result = run(route->method, passedParams(*route, args));
    return route->wrap == Wrap::Image ? imageContent(result) : textContent(result);
  } catch (const std::exception& e) {
    return errorContent(e.what());
  } catch (...) {
    return errorContent("unknown error");
  }
}

}  // namespace dad
