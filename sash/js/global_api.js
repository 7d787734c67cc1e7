// The global API object, window.__SASH__: the page-side API of Sash's built-in
// command areas. Every function goes through the bridge's invoke, so each call
// is judged by the permission set like any other.
(function () {
  'use strict';

  function bridge() {
    return window.__SASH_BRIDGE__;
  }

  // ---- core ---------------------------------------------------------------

  // Looked up at call time so that mocks.mockIPC can stand in for the bridge.
  function invoke(cmd, args, options) {
    if (args === undefined) args = {};
    return bridge().invoke(cmd, args, options);
  }

  function transformCallback(callback, once) {
    return bridge().transformCallback(callback, once);
  }

  function convertFileSrc(filePath, protocol) {
    return bridge().convertFileSrc(filePath, protocol);
  }

  function isSash() {
    return window.isSash === true;
  }

  // A callback that a command may call many times (progress, streams). It
  // reaches the native side as "__CHANNEL__:<id>".
  class Channel {
    constructor(onmessage) {
      this.onmessage = typeof onmessage === 'function' ? onmessage : function () {};
      this.id = transformCallback((message) => this.onmessage(message), false);
      this.__SASH_CHANNEL__ = true;
    }
  }

  // A native object (image, menu, tray icon) held by its resource id.
  class Resource {
    constructor(rid) {
      this.rid = rid;
    }
    close() {
      return invoke('plugin:resources|close', { rid: this.rid });
    }
  }

  const core = { invoke, transformCallback, convertFileSrc, isSash, Channel, Resource };

  // ---- dpi: sizes and positions in logical or physical pixels -------------

  class LogicalSize {
    constructor(width, height) {
      this.width = width;
      this.height = height;
    }
    toPhysical(scaleFactor) {
      return new PhysicalSize(this.width * scaleFactor, this.height * scaleFactor);
    }
    toBridgeValue() {
      return { Logical: { width: this.width, height: this.height } };
    }
  }

  class PhysicalSize {
    constructor(width, height) {
      this.width = width;
      this.height = height;
    }
    toLogical(scaleFactor) {
      return new LogicalSize(this.width / scaleFactor, this.height / scaleFactor);
    }
    toBridgeValue() {
      return { Physical: { width: this.width, height: this.height } };
    }
  }

  class LogicalPosition {
    constructor(x, y) {
      this.x = x;
      this.y = y;
    }
    toPhysical(scaleFactor) {
      return new PhysicalPosition(this.x * scaleFactor, this.y * scaleFactor);
    }
    toBridgeValue() {
      return { Logical: { x: this.x, y: this.y } };
    }
  }

  class PhysicalPosition {
    constructor(x, y) {
      this.x = x;
      this.y = y;
    }
    toLogical(scaleFactor) {
      return new LogicalPosition(this.x / scaleFactor, this.y / scaleFactor);
    }
    toBridgeValue() {
      return { Physical: { x: this.x, y: this.y } };
    }
  }

  const dpi = { LogicalSize, PhysicalSize, LogicalPosition, PhysicalPosition };

  // ---- event --------------------------------------------------------------

  const SashEvent = Object.freeze({
    WINDOW_RESIZED: 'sash://resize',
    WINDOW_MOVED: 'sash://move',
    WINDOW_CLOSE_REQUESTED: 'sash://close-requested',
    WINDOW_DESTROYED: 'sash://destroyed',
    WINDOW_FOCUS: 'sash://focus',
    WINDOW_BLUR: 'sash://blur',
    WINDOW_SCALE_FACTOR_CHANGED: 'sash://scale-change',
    WINDOW_THEME_CHANGED: 'sash://theme-changed',
    DRAG_ENTER: 'sash://drag-enter',
    DRAG_OVER: 'sash://drag-over',
    DRAG_DROP: 'sash://drag-drop',
    DRAG_LEAVE: 'sash://drag-leave',
    // A menu item was chosen; the payload is {id}, the item's id. It reaches
    // only the page that made the item.
    MENU_ITEM_CLICKED: 'sash://menu-click'
  });

  function eventTarget(target) {
    if (target === undefined) return { kind: 'Any' };
    if (typeof target === 'string') return { kind: 'AnyLabel', label: target };
    return target;
  }

  function unlisten(event, eventId) {
    return invoke('plugin:event|unlisten', { event, eventId });
  }

  // Resolves with a function that removes the listener again.
  function listen(event, handler, options) {
    const handlerId = transformCallback(handler, false);
    const target = eventTarget(options && options.target);
    return invoke('plugin:event|listen', { event, target, handler: handlerId }).then((eventId) => {
      return () => {
        Reflect.deleteProperty(window, '_' + handlerId);
        return unlisten(event, eventId);
      };
    });
  }

  function once(event, handler, options) {
    const removal = listen(event, (data) => {
      removal.then((remove) => remove());
      handler(data);
    }, options);
    return removal;
  }

  function emit(event, payload) {
    return invoke('plugin:event|emit', { event, payload });
  }

  function emitTo(target, event, payload) {
    return invoke('plugin:event|emit_to', { target: eventTarget(target), event, payload });
  }

  const event = { SashEvent, listen, once, emit, emitTo };

  // ---- image --------------------------------------------------------------

  class Image extends Resource {
    static new(rgba, width, height) {
      return invoke('plugin:image|new', { rgba, width, height }).then((rid) => new Image(rid));
    }
    static fromBytes(bytes) {
      return invoke('plugin:image|from_bytes', { bytes }).then((rid) => new Image(rid));
    }
    static fromPath(path) {
      return invoke('plugin:image|from_path', { path }).then((rid) => new Image(rid));
    }
    rgba() {
      return invoke('plugin:image|rgba', { rid: this.rid }).then((bytes) => new Uint8Array(bytes));
    }
    size() {
      return invoke('plugin:image|size', { rid: this.rid });
    }
  }

  const image = { Image };

  // ---- menu ---------------------------------------------------------------

  function itemValue(item) {
    return item instanceof Resource ? [item.rid, item.kind] : item;
  }

  class Menu extends Resource {
    constructor(rid, id) {
      super(rid);
      this.id = id;
      this.kind = 'Menu';
    }
    static new(options) {
      const items = options && options.items ? options.items.map(itemValue) : undefined;
      return invoke('plugin:menu|new', { kind: 'Menu', options: Object.assign({}, options, { items }) })
        .then(([rid, id]) => new Menu(rid, id));
    }
    static default() {
      return invoke('plugin:menu|create_default').then(([rid, id]) => new Menu(rid, id));
    }
    append(items) {
      const list = Array.isArray(items) ? items : [items];
      return invoke('plugin:menu|append', { rid: this.rid, kind: this.kind, items: list.map(itemValue) });
    }
    insert(items, position) {
      const list = Array.isArray(items) ? items : [items];
      return invoke('plugin:menu|insert', {
        rid: this.rid, kind: this.kind, items: list.map(itemValue), position
      });
    }
    removeAt(position) {
      return invoke('plugin:menu|remove_at', { rid: this.rid, kind: this.kind, position });
    }
    items() {
      return invoke('plugin:menu|items', { rid: this.rid, kind: this.kind });
    }
    popup(at, window) {
      return invoke('plugin:menu|popup', {
        rid: this.rid, kind: this.kind, window: window ? window.label : null, at
      });
    }
    setAsAppMenu() {
      return invoke('plugin:menu|set_as_app_menu', { rid: this.rid });
    }
    setAsWindowMenu(window) {
      return invoke('plugin:menu|set_as_window_menu', { rid: this.rid, window: window ? window.label : null });
    }
  }

  const menu = { Menu };

  // ---- path ---------------------------------------------------------------

  function sep() {
    return bridge().plugins.path.sep;
  }

  function delimiter() {
    return bridge().plugins.path.delimiter;
  }

  const path = {
    sep,
    delimiter,
    resolveDirectory: (directory, path) => invoke('plugin:path|resolve_directory', { directory, path }),
    resolve: (...paths) => invoke('plugin:path|resolve', { paths }),
    normalize: (path) => invoke('plugin:path|normalize', { path }),
    join: (...paths) => invoke('plugin:path|join', { paths }),
    dirname: (path) => invoke('plugin:path|dirname', { path }),
    extname: (path) => invoke('plugin:path|extname', { path }),
    basename: (path, ext) => invoke('plugin:path|basename', { path, ext }),
    isAbsolute: (path) => invoke('plugin:path|is_absolute', { path })
  };

  // ---- tray ---------------------------------------------------------------

  class TrayIcon extends Resource {
    constructor(rid, id) {
      super(rid);
      this.id = id;
    }
    static new(options) {
      const onEvent = options && options.action;
      const handler = new Channel((e) => onEvent && onEvent(e));
      const sent = Object.assign({}, options, {
        menu: options && options.menu ? [options.menu.rid, options.menu.kind] : undefined,
        icon: options && options.icon instanceof Resource ? options.icon.rid : options && options.icon,
        action: undefined
      });
      return invoke('plugin:tray|new', { options: sent, handler }).then(([rid, id]) => new TrayIcon(rid, id));
    }
    static getById(id) {
      return invoke('plugin:tray|get_by_id', { id }).then((rid) => (rid === null ? null : new TrayIcon(rid, id)));
    }
    static removeById(id) {
      return invoke('plugin:tray|remove_by_id', { id });
    }
    setIcon(icon) {
      return invoke('plugin:tray|set_icon', { rid: this.rid, icon: icon instanceof Resource ? icon.rid : icon });
    }
    setMenu(menu) {
      return invoke('plugin:tray|set_menu', { rid: this.rid, menu: menu ? [menu.rid, menu.kind] : null });
    }
    setTooltip(tooltip) {
      return invoke('plugin:tray|set_tooltip', { rid: this.rid, tooltip });
    }
    setTitle(title) {
      return invoke('plugin:tray|set_title', { rid: this.rid, title });
    }
    setVisible(visible) {
      return invoke('plugin:tray|set_visible', { rid: this.rid, visible });
    }
    setTempDirPath(path) {
      return invoke('plugin:tray|set_temp_dir_path', { rid: this.rid, path });
    }
    setIconAsTemplate(asTemplate) {
      return invoke('plugin:tray|set_icon_as_template', { rid: this.rid, asTemplate });
    }
    setShowMenuOnLeftClick(onLeft) {
      return invoke('plugin:tray|set_show_menu_on_left_click', { rid: this.rid, onLeft });
    }
  }

  const tray = { TrayIcon };

  // ---- window -------------------------------------------------------------

  function physicalSize(size) {
    return new PhysicalSize(size.width, size.height);
  }

  function physicalPosition(position) {
    return new PhysicalPosition(position.x, position.y);
  }

  class Window {
    constructor(label) {
      this.label = label;
    }
    listen(name, handler) {
      return listen(name, handler, { target: { kind: 'Window', label: this.label } });
    }
    once(name, handler) {
      return once(name, handler, { target: { kind: 'Window', label: this.label } });
    }
    onResized(handler) {
      return this.listen(SashEvent.WINDOW_RESIZED, (e) => handler(Object.assign({}, e, { payload: physicalSize(e.payload) })));
    }
    onMoved(handler) {
      return this.listen(SashEvent.WINDOW_MOVED, (e) => handler(Object.assign({}, e, { payload: physicalPosition(e.payload) })));
    }
    onFocusChanged(handler) {
      return Promise.all([
        this.listen(SashEvent.WINDOW_FOCUS, (e) => handler(Object.assign({}, e, { payload: true }))),
        this.listen(SashEvent.WINDOW_BLUR, (e) => handler(Object.assign({}, e, { payload: false })))
      ]).then((removers) => () => Promise.all(removers.map((remove) => remove())));
    }
    onThemeChanged(handler) {
      return this.listen(SashEvent.WINDOW_THEME_CHANGED, handler);
    }
    onCloseRequested(handler) {
      return this.listen(SashEvent.WINDOW_CLOSE_REQUESTED, handler);
    }
    onDragDropEvent(handler) {
      const names = [SashEvent.DRAG_ENTER, SashEvent.DRAG_OVER, SashEvent.DRAG_DROP, SashEvent.DRAG_LEAVE];
      return Promise.all(names.map((name) => this.listen(name, handler)))
        .then((removers) => () => Promise.all(removers.map((remove) => remove())));
    }
    innerSize() {
      return invoke('plugin:window|inner_size', { label: this.label }).then(physicalSize);
    }
    outerSize() {
      return invoke('plugin:window|outer_size', { label: this.label }).then(physicalSize);
    }
    innerPosition() {
      return invoke('plugin:window|inner_position', { label: this.label }).then(physicalPosition);
    }
    outerPosition() {
      return invoke('plugin:window|outer_position', { label: this.label }).then(physicalPosition);
    }
    setSize(size) {
      return invoke('plugin:window|set_size', { label: this.label, value: size });
    }
    setPosition(position) {
      return invoke('plugin:window|set_position', { label: this.label, value: position });
    }
  }

  // Commands that take only the window's label.
  const windowCommands = {
    scaleFactor: 'scale_factor', isFullscreen: 'is_fullscreen', isMinimized: 'is_minimized',
    isMaximized: 'is_maximized', isFocused: 'is_focused', isDecorated: 'is_decorated',
    isResizable: 'is_resizable', isMaximizable: 'is_maximizable', isMinimizable: 'is_minimizable',
    isClosable: 'is_closable', isVisible: 'is_visible', isEnabled: 'is_enabled', title: 'title',
    theme: 'theme', isAlwaysOnTop: 'is_always_on_top', currentMonitor: 'current_monitor',
    center: 'center', requestUserAttention: 'request_user_attention', maximize: 'maximize',
    unmaximize: 'unmaximize', toggleMaximize: 'toggle_maximize', minimize: 'minimize',
    unminimize: 'unminimize', show: 'show', hide: 'hide', close: 'close', destroy: 'destroy',
    setFocus: 'set_focus', startDragging: 'start_dragging'
  };
  Object.keys(windowCommands).forEach((method) => {
    Window.prototype[method] = function () {
      return invoke('plugin:window|' + windowCommands[method], { label: this.label });
    };
  });

  // Commands that take the label and one value.
  const windowSetters = {
    setTitle: 'set_title', setResizable: 'set_resizable', setMaximizable: 'set_maximizable',
    setMinimizable: 'set_minimizable', setClosable: 'set_closable', setDecorations: 'set_decorations',
    setShadow: 'set_shadow', setAlwaysOnTop: 'set_always_on_top', setAlwaysOnBottom: 'set_always_on_bottom',
    setContentProtected: 'set_content_protected', setFullscreen: 'set_fullscreen',
    setSkipTaskbar: 'set_skip_taskbar', setTheme: 'set_theme', setEnabled: 'set_enabled',
    setMinSize: 'set_min_size', setMaxSize: 'set_max_size', setIcon: 'set_icon',
    setVisibleOnAllWorkspaces: 'set_visible_on_all_workspaces', setCursorVisible: 'set_cursor_visible',
    setIgnoreCursorEvents: 'set_ignore_cursor_events', setBackgroundColor: 'set_background_color'
  };
  Object.keys(windowSetters).forEach((method) => {
    Window.prototype[method] = function (value) {
      return invoke('plugin:window|' + windowSetters[method], { label: this.label, value });
    };
  });

  function currentLabel(member) {
    const metadata = bridge().metadata;
    return metadata && metadata[member] ? metadata[member].label : undefined;
  }

  const windowApi = {
    Window,
    getCurrentWindow: () => new Window(currentLabel('currentWindow')),
    getAllWindows: () => invoke('plugin:window|get_all_windows')
      .then((labels) => labels.map((label) => new Window(label))),
    primaryMonitor: () => invoke('plugin:window|primary_monitor'),
    availableMonitors: () => invoke('plugin:window|available_monitors'),
    monitorFromPoint: (x, y) => invoke('plugin:window|monitor_from_point', { x, y }),
    cursorPosition: () => invoke('plugin:window|cursor_position').then(physicalPosition)
  };

  // ---- webview ------------------------------------------------------------

  class Webview {
    constructor(label, windowLabel) {
      this.label = label;
      this.windowLabel = windowLabel;
    }
    listen(name, handler) {
      return listen(name, handler, { target: { kind: 'Webview', label: this.label } });
    }
    position() {
      return invoke('plugin:webview|webview_position', { label: this.label }).then(physicalPosition);
    }
    size() {
      return invoke('plugin:webview|webview_size', { label: this.label }).then(physicalSize);
    }
    close() {
      return invoke('plugin:webview|webview_close', { label: this.label });
    }
    show() {
      return invoke('plugin:webview|webview_show', { label: this.label });
    }
    hide() {
      return invoke('plugin:webview|webview_hide', { label: this.label });
    }
    setFocus() {
      return invoke('plugin:webview|set_webview_focus', { label: this.label });
    }
    setZoom(scaleFactor) {
      return invoke('plugin:webview|set_webview_zoom', { label: this.label, value: scaleFactor });
    }
    setSize(size) {
      return invoke('plugin:webview|set_webview_size', { label: this.label, value: size });
    }
    setPosition(position) {
      return invoke('plugin:webview|set_webview_position', { label: this.label, value: position });
    }
    setBackgroundColor(color) {
      return invoke('plugin:webview|set_webview_background_color', { label: this.label, color });
    }
    reparent(window) {
      return invoke('plugin:webview|reparent', {
        label: this.label, window: typeof window === 'string' ? window : window.label
      });
    }
    clearAllBrowsingData() {
      return invoke('plugin:webview|clear_all_browsing_data');
    }
    print() {
      return invoke('plugin:webview|print', { label: this.label });
    }
  }

  const webview = {
    Webview,
    getCurrentWebview: () => new Webview(currentLabel('currentWebview'), currentLabel('currentWindow')),
    getAllWebviews: () => invoke('plugin:webview|get_all_webviews')
      .then((list) => list.map((w) => new Webview(w.label, w.windowLabel)))
  };

  // ---- webviewWindow: a window whose only content is one web view ----------

  class WebviewWindow extends Window {
    constructor(label) {
      super(label);
      this.webview = new Webview(label, label);
    }
    listen(name, handler) {
      return listen(name, handler, { target: { kind: 'WebviewWindow', label: this.label } });
    }
    once(name, handler) {
      return once(name, handler, { target: { kind: 'WebviewWindow', label: this.label } });
    }
  }

  const webviewWindow = {
    WebviewWindow,
    getCurrentWebviewWindow: () => new WebviewWindow(currentLabel('currentWebview')),
    getAllWebviewWindows: () => invoke('plugin:window|get_all_windows')
      .then((labels) => labels.map((label) => new WebviewWindow(label)))
  };

  // ---- app ----------------------------------------------------------------

  const app = {
    getVersion: () => invoke('plugin:app|version'),
    getName: () => invoke('plugin:app|name'),
    getFrameworkVersion: () => invoke('plugin:app|framework_version'),
    getIdentifier: () => invoke('plugin:app|identifier'),
    show: () => invoke('plugin:app|app_show'),
    hide: () => invoke('plugin:app|app_hide'),
    setTheme: (theme) => invoke('plugin:app|set_app_theme', { theme }),
    defaultWindowIcon: () => invoke('plugin:app|default_window_icon')
      .then((rid) => (rid === null ? null : new Image(rid)))
  };

  // ---- mocks: for testing page code outside a Sash host ---------------------

  let realInvoke = null;
  let realMetadata = null;

  const mocks = {
    // Every call goes to handler(cmd, args, options) instead of the native side.
    mockIPC(handler) {
      const b = bridge();
      if (realInvoke === null) realInvoke = b.invoke;
      b.invoke = (cmd, args, options) => {
        try {
          return Promise.resolve(handler(cmd, args, options));
        } catch (e) {
          return Promise.reject(e);
        }
      };
    },
    // Makes the page believe it is shown in window `current`.
    mockWindows(current) {
      const b = bridge();
      if (realMetadata === null) realMetadata = b.metadata;
      b.metadata = { currentWindow: { label: current }, currentWebview: { label: current } };
    },
    clearMocks() {
      const b = bridge();
      if (realInvoke !== null) b.invoke = realInvoke;
      if (realMetadata !== null) b.metadata = realMetadata;
      realInvoke = null;
      realMetadata = null;
    }
  };

  const api = {
    app, core, dpi, event, image, menu, mocks, path, tray, webview, webviewWindow, window: windowApi
  };
  Object.keys(api).forEach((name) => Object.freeze(api[name]));

  // Not writable, but extensible: the link opener's API script adds `opener`.
  Object.defineProperty(window, '__SASH__', {
    value: api,
    writable: false,
    configurable: false,
    enumerable: true
  });
})();
