/*
 * Holds the status page as one constant text and hands it out. In the browser the page's script
 * asks for status.json at once and then every second, passing on the page's own query string and
 * bypassing the cache. The first answer builds a table row and a chart for each channel it names;
 * that answer and the later ones fill them by element id, so the channels must stay the same while
 * the page is open. A failed request replaces the time with a message and leaves the last readings
 * standing until a later request succeeds.
 */
#include "status_page/status_page_html.h"

namespace kelvora {

// The colours here are those of status_page_html.h.
std::string_view statusPageHtml() {
  // Element ids join channel and field, and the field names are the keys statusDocument writes, so
  // a key renamed on one side must be renamed on the other. The grade cell turns red at exactly
  // 不合格. A curve is scaled to its own range: with times 0 to 100 s and volts 3 to 4, the point at
  // 50 s and 3.5 V gets x = 6 + 0.5 × 308 = 160 and y = 124 - 0.5 × 106 = 71. A flat line is drawn
  // at y = 70, which avoids dividing by a zero range.
  static constexpr std::string_view kPage = R"html(<!DOCTYPE html>
<html lang="ja">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Kelvora ステータス</title>
<style>
body { font-family: "IPAGothic", "IPAexGothic", "Meiryo", sans-serif; margin: 12px; background: #ffffff; color: #202020; }
h1 { font-size: 18px; margin: 0 0 8px 0; }
#time { font-size: 13px; color: #505050; margin-bottom: 8px; }
table { border-collapse: collapse; font-size: 14px; }
th, td { border: 1px solid #a0a0a0; padding: 3px 8px; text-align: right; white-space: nowrap; }
th { background: #e8e8e8; }
td.name { text-align: left; }
tr.testing td { background: #c8f0c8; }
td.fail { background: #f0b0b0; }
td.alarm { background: #ff5050; color: #ffffff; }
#charts { display: flex; flex-wrap: wrap; gap: 10px; margin-top: 12px; }
figure { margin: 0; border: 1px solid #a0a0a0; padding: 4px; }
figcaption { font-size: 13px; }
svg { display: block; background: #fafafa; }
svg text { font-size: 11px; fill: #505050; }
#legend { font-size: 13px; margin-top: 10px; }
.key { display: inline-block; width: 18px; height: 3px; vertical-align: middle; margin: 0 4px 0 10px; }
</style>
</head>
<body>
<h1>Kelvora ステータス</h1>
<div id="time">-</div>
<table>
<thead><tr><th>CH</th><th>試験名</th><th>電圧 [V]</th><th>電流 [A]</th><th>容量 [Ah]</th><th>電力量 [Wh]</th>
<th>経過時間</th><th>ステップ</th><th>終了</th><th>判定</th><th>アラーム</th></tr></thead>
<tbody id="rows"></tbody>
</table>
<div id="legend"><span class="key" style="background: #0050c8"></span>電圧<span class="key" style="background: #e06000"></span>電流
（時間は試験の始めから、縦軸はそれぞれの最低から最高まで）</div>
<div id="charts"></div>
<script>
"use strict";
const fields = ["cell", "volts", "amps", "ah", "wh", "elapsed", "step", "end", "grade", "alarm"];
const svgNs = "http://www.w3.org/2000/svg";
const width = 320, height = 140;

function shown(value) {
  if (value === null || value === undefined || value === "") return "-";
  if (typeof value === "number") return value.toFixed(3);
  return String(value);
}

// The rows and charts are made once, for the channels the first answer names.
function build(channels) {
  const rows = document.getElementById("rows");
  const charts = document.getElementById("charts");
  for (const c of channels) {
    const tr = document.createElement("tr");
    tr.id = c.channel;
    const head = document.createElement("td");
    head.textContent = c.channel;
    tr.appendChild(head);
    for (const f of fields) {
      const td = document.createElement("td");
      td.id = c.channel + "-" + f;
      if (f === "cell") td.className = "name";
      tr.appendChild(td);
    }
    rows.appendChild(tr);
    const figure = document.createElement("figure");
    const caption = document.createElement("figcaption");
    caption.id = c.channel + "-caption";
    figure.appendChild(caption);
    const svg = document.createElementNS(svgNs, "svg");
    svg.setAttribute("width", width);
    svg.setAttribute("height", height);
    for (const [quantity, colour] of [["amps", "#e06000"], ["volts", "#0050c8"]]) {
      const line = document.createElementNS(svgNs, "polyline");
      line.id = c.channel + "-" + quantity + "-line";
      line.setAttribute("fill", "none");
      line.setAttribute("stroke", colour);
      line.setAttribute("stroke-width", "3");
      svg.appendChild(line);
    }
    for (const end of ["high", "low"]) {
      const label = document.createElementNS(svgNs, "text");
      label.id = c.channel + "-volts-" + end;
      // A discharge starts high on the left and ends low on the right: the
      // highest value is written top right, the lowest bottom left.
      label.setAttribute("x", end === "high" ? width - 6 : 6);
      label.setAttribute("y", end === "high" ? 12 : height - 3);
      label.setAttribute("text-anchor", end === "high" ? "end" : "start");
      svg.appendChild(label);
    }
    figure.appendChild(svg);
    charts.appendChild(figure);
  }
}

// A line scaled into the chart: time across, its own range up (a flat line in the middle).
function draw(id, points) {
  const line = document.getElementById(id);
  if (points.length === 0) { line.setAttribute("points", ""); return; }
  const t0 = points[0][0], t1 = points[points.length - 1][0];
  let low = Infinity, high = -Infinity;
  for (const p of points) { low = Math.min(low, p[1]); high = Math.max(high, p[1]); }
  // Room above and below the line for the range's labels.
  const span = high - low, pad = 6, top = 18, bottom = 16;
  // The voltage's range is written in its chart; the current has no labels.
  const labels = id.replace("-line", "");
  for (const [end, value] of [["high", high], ["low", low]]) {
    const label = document.getElementById(labels + "-" + end);
    if (label) label.textContent = value.toFixed(3) + " V";
  }
  const coords = points.map(p => {
    const x = t1 > t0 ? pad + (p[0] - t0) / (t1 - t0) * (width - 2 * pad) : width / 2;
    const y = span > 0 ? height - bottom - (p[1] - low) / span * (height - top - bottom) : height / 2;
    return x.toFixed(1) + "," + y.toFixed(1);
  });
  line.setAttribute("points", coords.join(" "));
}

function show(document_) {
  document.getElementById("time").textContent = document_.time;
  if (!document.getElementById("rows").firstChild) build(document_.channels);
  for (const c of document_.channels) {
    document.getElementById(c.channel).className = c.testing ? "testing" : "";
    for (const f of fields) document.getElementById(c.channel + "-" + f).textContent = shown(c[f]);
    document.getElementById(c.channel + "-grade").className = c.grade === "不合格" ? "fail" : "";
    document.getElementById(c.channel + "-alarm").className = c.alarm ? "alarm" : "";
    document.getElementById(c.channel + "-caption").textContent = c.channel + " " + shown(c.cell);
    draw(c.channel + "-volts-line", c.curve.volts);
    draw(c.channel + "-amps-line", c.curve.amps);
  }
}

async function refresh() {
  try {
    const answer = await fetch("status.json" + location.search, {cache: "no-store"});
    if (!answer.ok) throw new Error(String(answer.status));
    show(await answer.json());
  } catch (e) {
    document.getElementById("time").textContent = "Kelvora に接続できません (" + e.message + ")";
  }
}
refresh();
setInterval(refresh, 1000);
</script>
</body>
</html>
)html";
  // The view points at static storage, so it stays valid for the whole run and a caller need not
  // copy it. The text starts directly with the doctype, which a browser expects first, because
  // nothing stands between it and the opening parenthesis. Within the literal, quotes and
  // backslashes stand for themselves, and the text ends at the first closing parenthesis followed
  // by html and a quote, so the page must not contain that sequence. The page declares UTF-8, so
  // its Japanese text must be compiled as UTF-8 too.
  return kPage;
}

}  // namespace kelvora
