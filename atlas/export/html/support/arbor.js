// The MIB tree of the Dynamic HTML pages. A page fills tree_items with
// tree_node entries in tree order, each carrying its level, then calls
// create_table() (a page of its own) or create_table_ex() (a tree embedded
// in a report page). Items are nested by their level alone: an item belongs
// to the nearest earlier item of a lower level.

function tree_node(name, link, icon, reserved, oid, status, syntax, level, hasChildren, hasNext) {
  this.name = name;
  this.link = link;
  this.icon = icon;
  this.oid = oid;
  this.status = status;
  this.syntax = syntax;
  this.level = level;
  this.hasChildren = hasChildren;
  this.hasNext = hasNext;
}

function arbor_escape(text) {
  return String(text).replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;')
      .replace(/"/g, '&quot;').replace(/'/g, '&#39;');
}

// The target frame of the links: the definitions frame when the page stands
// in the Dynamic HTML frameset.
function arbor_target() {
  try {
    if (window.parent && window.parent !== window && window.parent.frames['mibdefs']) return 'mibdefs';
  } catch (e) {
  }
  return '_self';
}

// An item holds a branch when the item after it lies deeper: items are
// placed by their level alone, whatever their has-children value says.
function arbor_has_branch(index) {
  return index + 1 < tree_items.length && tree_items[index + 1].level > tree_items[index].level;
}

function arbor_row(item, index, target) {
  var title = item.oid;
  if (item.status) title += (title ? ' ' : '') + item.status;
  if (item.syntax) title += (title ? ' ' : '') + item.syntax;
  var html = '<div class="arbor-item" id="arbor_item_' + index + '" data-level="' + item.level + '"' +
      ' style="white-space: nowrap; margin-left: ' + (item.level * 12) + 'px"' +
      (title ? ' title="' + arbor_escape(title) + '"' : '') + '>';
  if (arbor_has_branch(index))
    html += '<img class="trigger" id="arbor_toggle_' + index + '" src="img/plus.gif" border="0"' +
        ' onClick="arbor_toggle(' + index + ')"> ';
  else
    html += '<img class="blank" src="img/blank.gif" border="0"> ';
  html += '<img src="img/' + arbor_escape(item.icon) + '" border="0" align="absbottom"> ';
  if (item.link)
    html += '<a href="' + arbor_escape(item.link) + '" target="' + target + '">' + arbor_escape(item.name) + '</a>';
  else
    html += arbor_escape(item.name);
  return html + '</div>';
}

// The whole tree as nested blocks: each item's children in a "branch" block
// after it, hidden until opened.
function arbor_html() {
  var target = arbor_target();
  var html = '';
  var open = [];  // levels of the branch blocks not yet closed
  for (var i = 0; i < tree_items.length; i++) {
    var item = tree_items[i];
    while (open.length && open[open.length - 1] >= item.level) {
      html += '</div>';
      open.pop();
    }
    html += arbor_row(item, i, target);
    if (arbor_has_branch(i)) {
      html += '<div class="branch" id="arbor_branch_' + i + '">';
      open.push(item.level);
    }
  }
  while (open.length) {
    html += '</div>';
    open.pop();
  }
  return html;
}

function create_table() {
  document.write('<div id="arbor_tree">' + arbor_html() + '</div>');
  arbor_set(0, true);
}

function create_table_ex() {
  create_table();
}

function arbor_set(index, opened) {
  var branch = document.getElementById('arbor_branch_' + index);
  var toggle = document.getElementById('arbor_toggle_' + index);
  if (branch) branch.style.display = opened ? 'block' : 'none';
  if (toggle) toggle.src = opened ? 'img/minus.gif' : 'img/plus.gif';
}

function arbor_toggle(index) {
  var branch = document.getElementById('arbor_branch_' + index);
  if (branch) arbor_set(index, branch.style.display !== 'block');
}

function arbor_all(opened) {
  for (var i = 0; i < tree_items.length; i++)
    if (arbor_has_branch(i)) arbor_set(i, opened || i === 0);
}

function expandAll() {
  arbor_all(true);
}

function collapseAll() {
  arbor_all(false);
}

function pressButton(name, picture) {
  var image = document.images ? document.images[name] : null;
  if (image) image.src = picture;
}
