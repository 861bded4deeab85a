#include "report/html_assets.hpp"

namespace zelvanor {

// Fonts of the reader's system only: nothing is fetched.
const char* const kReportStyle = R"CSS(
[hidden] { display: none !important; }
body { font-family: system-ui, -apple-system, "Segoe UI", Roboto, "DejaVu Sans", Arial, sans-serif;
       margin: 1.5em; color: #1a1a1a; background: #fff; line-height: 1.4; }
h1 { font-size: 1.5em; margin: 0 0 .4em; }
h2 { font-size: 1.2em; margin: 1.6em 0 .5em; }
dl.run { display: grid; grid-template-columns: max-content 1fr; gap: .2em 1em; margin: 0; }
dl.run dt { font-weight: bold; }
dl.run dd { margin: 0; }
code, .mono { font-family: ui-monospace, "DejaVu Sans Mono", Menlo, Consolas, monospace; }
ul.warnings li { color: #7a4d00; }
table { border-collapse: collapse; font-size: .95em; }
th, td { border-bottom: 1px solid #ddd; padding: .25em .6em; text-align: left; vertical-align: top; }
td.number { text-align: right; font-variant-numeric: tabular-nums; }
thead th { position: sticky; top: 0; background: #f4f4f4; }
thead button { font: inherit; font-weight: bold; background: none; border: 0; padding: 0; cursor: pointer;
               color: inherit; text-decoration: underline dotted; }
th[aria-sort="ascending"] button::after { content: " \25B2"; }
th[aria-sort="descending"] button::after { content: " \25BC"; }
tbody th { font-weight: normal; font-family: ui-monospace, "DejaVu Sans Mono", Menlo, Consolas, monospace;
           white-space: nowrap; }
details.inputs summary { cursor: pointer; font-weight: bold; margin: .8em 0 .4em; }
tbody tr[tabindex] { cursor: pointer; }
tbody tr[tabindex]:hover { background: #eef3fb; }
tbody tr[aria-selected="true"] { background: #dbe7f7; outline: 2px solid #3b528b; }
tr.failed { color: #8a1c1c; }
td.reason { font-style: italic; }
.scroll { overflow-x: auto; max-width: 100%; }
#view { display: flex; flex-wrap: wrap; gap: 1em; align-items: flex-start; }
#viewer { width: 640px; height: 480px; position: relative; border: 1px solid #ccc; }
#view-controls { max-width: 24em; }
#view-controls label { display: block; margin: .3em 0; }
.ramp { height: 14px; width: 16em; border: 1px solid #888; }
.ramp-labels { display: flex; justify-content: space-between; width: 16em; font-size: .9em; }
.swatch { display: inline-block; width: 1em; height: 1em; border: 1px solid #888; vertical-align: middle; }
.figure svg { max-width: 100%; height: auto; }
details.licence pre { white-space: pre-wrap; font-size: .8em; max-height: 20em; overflow: auto; }
)CSS";

// window.zelvanorReport tells a test (or a curious reader's console) what the page did: the
// script errors it saw, whether the view is ready, which model it shows.
const char* const kReportScript = R"JS(
(function () {
  'use strict';
  var report = window.zelvanorReport = { errors: [], ready: false, shown: -1, placement: '' };
  window.addEventListener('error', function (e) { report.errors.push(String(e.message)); });

  // Sorting: a header's button orders its column, again in the other direction.
  function cellKey(row, column, numeric) {
    var cell = row.cells[column];
    if (!cell || row.classList.contains('failed') && column > 1) return numeric ? NaN : '';
    var value = cell.hasAttribute('data-value') ? cell.getAttribute('data-value') : cell.textContent;
    return numeric ? (value === '' ? NaN : Number(value)) : value;
  }
  function sortTable(table, column, header) {
    var ascending = header.getAttribute('aria-sort') !== 'ascending';
    Array.prototype.forEach.call(table.tHead.rows[0].cells, function (h) { h.removeAttribute('aria-sort'); });
    header.setAttribute('aria-sort', ascending ? 'ascending' : 'descending');
    var numeric = header.getAttribute('data-type') === 'number';
    var body = table.tBodies[0];
    var rows = Array.prototype.slice.call(body.rows);
    rows.sort(function (a, b) {
      var failedA = a.classList.contains('failed'), failedB = b.classList.contains('failed');
      if (failedA !== failedB) return failedA ? 1 : -1;
      var x = cellKey(a, column, numeric), y = cellKey(b, column, numeric);
      if (numeric) {
        if (isNaN(x) || isNaN(y)) return isNaN(x) - isNaN(y);
        return ascending ? x - y : y - x;
      }
      return ascending ? x.localeCompare(y) : y.localeCompare(x);
    });
    rows.forEach(function (row) { body.appendChild(row); });
  }
  Array.prototype.forEach.call(document.querySelectorAll('table.sortable'), function (table) {
    Array.prototype.forEach.call(table.tHead.rows[0].cells, function (header, column) {
      var button = header.querySelector('button');
      if (button) button.addEventListener('click', function () { sortTable(table, column, header); });
    });
  });

  var dataElement = document.getElementById('zelvanor-view-data');
  if (!dataElement) { report.ready = true; return; }
  var data = JSON.parse(dataElement.textContent);
  var ramp = [[68, 1, 84], [59, 82, 139], [33, 145, 140], [94, 201, 98], [253, 231, 37]];
  function rampColour(fraction) {
    var t = Math.min(Math.max(fraction, 0), 1) * (ramp.length - 1);
    var low = Math.min(Math.floor(t), ramp.length - 2), f = t - low;
    var c = [0, 1, 2].map(function (i) { return Math.round(ramp[low][i] + (ramp[low + 1][i] - ramp[low][i]) * f); });
    return 'rgb(' + c.join(',') + ')';
  }
  var figure = data.figure;
  function valueColour(value) {
    if (value === null || value === undefined) return '#d9d9d9';
    return rampColour((value - figure.low) / (figure.high - figure.low));
  }
  var legend = document.getElementById('legend-ramp');
  if (legend) {
    var stops = [];
    for (var i = 0; i <= 10; ++i) stops.push(rampColour(i / 10));
    legend.style.background = 'linear-gradient(to right,' + stops.join(',') + ')';
  }

  function padLeft(text, width) { text = String(text); while (text.length < width) text = ' ' + text; return text; }
  function padRight(text, width) { text = String(text); while (text.length < width) text += ' '; return text; }
  // PDB text of a structure, moved by the placement; the residues of each chain numbered 1, 2, ...
  // in order (a file's own numbers may not fit the column), so that the colour function finds a
  // residue by its chain and number (structure.place).
  function pdbText(structure, placement) {
    var lines = [], serial = 0, counts = {};
    structure.place = {};
    var R = placement ? placement.rotation : [1, 0, 0, 0, 1, 0, 0, 0, 1];
    var T = placement ? placement.translation : [0, 0, 0];
    structure.residues.forEach(function (residue, r) {
      var atoms = residue[4];
      var number = counts[residue[0]] = (counts[residue[0]] || 0) + 1;
      structure.place[residue[0] + ':' + (number % 10000)] = r;
      for (var a = 0; a < atoms.length; a += 4) {
        var x = atoms[a + 1], y = atoms[a + 2], z = atoms[a + 3];
        var mx = T[0] + R[0] * x + R[1] * y + R[2] * z;
        var my = T[1] + R[3] * x + R[4] * y + R[5] * z;
        var mz = T[2] + R[6] * x + R[7] * y + R[8] * z;
        var name = atoms[a];
        serial += 1;
        lines.push('ATOM  ' + padLeft(serial % 100000, 5) + ' ' + padRight(name.length < 4 ? ' ' + name : name, 4) +
          ' ' + padLeft(residue[1].slice(0, 3), 3) + ' ' + residue[0] + padLeft(number % 10000, 4) + '    ' +
          padLeft(mx.toFixed(3), 8) + padLeft(my.toFixed(3), 8) + padLeft(mz.toFixed(3), 8) + '  1.00  0.00' +
          '          ' + padLeft(name.charAt(0), 2));
      }
    });
    return lines.join('\n') + '\nEND\n';
  }

  var element = document.getElementById('viewer');
  if (typeof $3Dmol === 'undefined' || !element) { report.ready = true; return; }
  var viewer = $3Dmol.createViewer(element, { backgroundColor: 'white' });
  var shownModel = -1, placementName = '', zoomed = false;
  var styleChoice = document.getElementById('view-style');
  var placementChoice = document.getElementById('view-placement');
  var names = {};
  data.models.forEach(function (m) { m.placements.forEach(function (p) { names[p.name] = true; }); });
  if (placementChoice) {
    Object.keys(names).forEach(function (name) {
      var option = document.createElement('option');
      option.value = name; option.textContent = name;
      placementChoice.appendChild(option);
    });
    // A choice that would change nothing is not offered.
    if (Object.keys(names).length < 2) placementChoice.parentNode.hidden = true;
    placementName = placementChoice.value;
  }

  function style(colorfunc, colour) {
    var kind = styleChoice ? styleChoice.value : 'cartoon';
    var s = {};
    if (kind === 'trace') s.cartoon = { style: 'trace', thickness: 0.5 };
    else s.cartoon = { thickness: 0.6, ribbon: false };
    if (colorfunc) s.cartoon.colorfunc = colorfunc; else s.cartoon.color = colour;
    return s;
  }
  function draw() {
    viewer.removeAllModels();
    var reference = viewer.addModel(pdbText(data.reference, null), 'pdb');
    reference.setStyle({}, style(null, '#9a9a9a'));
    var caption = document.getElementById('view-caption');
    if (shownModel >= 0) {
      var model = data.models[shownModel];
      var placement = model.placements.filter(function (p) { return p.name === placementName; })[0] || model.placements[0];
      var shown = viewer.addModel(pdbText(model, placement), 'pdb');
      shown.setStyle({}, style(function (atom) {
        var residue = model.residues[model.place[atom.chain + ':' + atom.resi]];
        return valueColour(residue ? residue[3] : null);
      }));
      report.placement = placement ? placement.name : '';
      if (caption) caption.textContent = model.label + ' on ' + data.reference.label +
        (placement ? ' (' + placement.name + ' superposition)' : '');
    }
    if (!zoomed) { viewer.zoomTo(); zoomed = true; }
    viewer.render();
    report.shown = shownModel;
  }
  function select(view) {
    shownModel = view;
    Array.prototype.forEach.call(document.querySelectorAll('tr[data-view]'), function (row) {
      if (Number(row.getAttribute('data-view')) === view) row.setAttribute('aria-selected', 'true');
      else row.removeAttribute('aria-selected');
    });
    draw();
  }
  report.select = select;
  Array.prototype.forEach.call(document.querySelectorAll('tr[data-view]'), function (row) {
    var view = Number(row.getAttribute('data-view'));
    if (view < 0) return;
    row.addEventListener('click', function () { select(view); });
    row.addEventListener('keydown', function (e) {
      if (e.key === 'Enter' || e.key === ' ') { e.preventDefault(); select(view); }
    });
  });
  if (styleChoice) styleChoice.addEventListener('change', draw);
  if (placementChoice) placementChoice.addEventListener('change', function () {
    placementName = placementChoice.value; draw();
  });
  // The best model first: the first row of the table as written.
  var first = document.querySelector('tr[data-view]:not(.failed)');
  select(first ? Number(first.getAttribute('data-view')) : -1);
  report.ready = true;
})();
)JS";

}  // namespace zelvanor
