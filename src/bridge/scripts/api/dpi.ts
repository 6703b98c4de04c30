/// <amd-module name="@kovra/api/dpi" />
// Sizes and positions in logical pixels (device-independent) or physical
// pixels (device pixels); a scale factor converts between them.
import { SERIALIZE_TO_IPC_FN } from './core';

export interface SizeRecord {
  width: number;
  height: number;
}

export interface PositionRecord {
  x: number;
  y: number;
}

type Tagged<T> = { Logical: T } | { Physical: T };

function untagged<T extends object>(value: T | Tagged<T>): T {
  if ('Logical' in value) return value.Logical;
  if ('Physical' in value) return value.Physical;
  return value;
}

function sizeFrom(args: [number, number] | [SizeRecord | Tagged<SizeRecord>]): SizeRecord {
  if (args.length === 2) return { width: args[0], height: args[1] };
  const { width, height } = untagged(args[0]);
  return { width, height };
}

function positionFrom(args: [number, number] | [PositionRecord | Tagged<PositionRecord>]): PositionRecord {
  if (args.length === 2) return { x: args[0], y: args[1] };
  const { x, y } = untagged(args[0]);
  return { x, y };
}

export class LogicalSize {
  readonly type = 'Logical';
  width: number;
  height: number;

  constructor(width: number, height: number);
  constructor(object: SizeRecord | Tagged<SizeRecord>);
  constructor(...args: [number, number] | [SizeRecord | Tagged<SizeRecord>]) {
    ({ width: this.width, height: this.height } = sizeFrom(args));
  }

  toPhysical(scaleFactor: number): PhysicalSize {
    return new PhysicalSize(this.width * scaleFactor, this.height * scaleFactor);
  }

  [SERIALIZE_TO_IPC_FN](): SizeRecord {
    return { width: this.width, height: this.height };
  }

  toJSON(): SizeRecord {
    return this[SERIALIZE_TO_IPC_FN]();
  }
}

export class PhysicalSize {
  readonly type = 'Physical';
  width: number;
  height: number;

  constructor(width: number, height: number);
  constructor(object: SizeRecord | Tagged<SizeRecord>);
  constructor(...args: [number, number] | [SizeRecord | Tagged<SizeRecord>]) {
    ({ width: this.width, height: this.height } = sizeFrom(args));
  }

  toLogical(scaleFactor: number): LogicalSize {
    return new LogicalSize(this.width / scaleFactor, this.height / scaleFactor);
  }

  [SERIALIZE_TO_IPC_FN](): SizeRecord {
    return { width: this.width, height: this.height };
  }

  toJSON(): SizeRecord {
    return this[SERIALIZE_TO_IPC_FN]();
  }
}

/** Either kind of size, sent tagged with its kind. */
export class Size {
  size: LogicalSize | PhysicalSize;

  constructor(size: LogicalSize | PhysicalSize) {
    this.size = size;
  }

  toLogical(scaleFactor: number): LogicalSize {
    return this.size instanceof LogicalSize ? this.size : this.size.toLogical(scaleFactor);
  }

  toPhysical(scaleFactor: number): PhysicalSize {
    return this.size instanceof PhysicalSize ? this.size : this.size.toPhysical(scaleFactor);
  }

  [SERIALIZE_TO_IPC_FN](): Tagged<SizeRecord> {
    const record = this.size[SERIALIZE_TO_IPC_FN]();
    return this.size.type === 'Logical' ? { Logical: record } : { Physical: record };
  }

  toJSON(): Tagged<SizeRecord> {
    return this[SERIALIZE_TO_IPC_FN]();
  }
}

export class LogicalPosition {
  readonly type = 'Logical';
  x: number;
  y: number;

  constructor(x: number, y: number);
  constructor(object: PositionRecord | Tagged<PositionRecord>);
  constructor(...args: [number, number] | [PositionRecord | Tagged<PositionRecord>]) {
    ({ x: this.x, y: this.y } = positionFrom(args));
  }

  toPhysical(scaleFactor: number): PhysicalPosition {
    return new PhysicalPosition(this.x * scaleFactor, this.y * scaleFactor);
  }

  [SERIALIZE_TO_IPC_FN](): PositionRecord {
    return { x: this.x, y: this.y };
  }

  toJSON(): PositionRecord {
    return this[SERIALIZE_TO_IPC_FN]();
  }
}

export class PhysicalPosition {
  readonly type = 'Physical';
  x: number;
  y: number;

  constructor(x: number, y: number);
  constructor(object: PositionRecord | Tagged<PositionRecord>);
  constructor(...args: [number, number] | [PositionRecord | Tagged<PositionRecord>]) {
    ({ x: this.x, y: this.y } = positionFrom(args));
  }

  toLogical(scaleFactor: number): LogicalPosition {
    return new LogicalPosition(this.x / scaleFactor, this.y / scaleFactor);
  }

  [SERIALIZE_TO_IPC_FN](): PositionRecord {
    return { x: this.x, y: this.y };
  }

  toJSON(): PositionRecord {
    return this[SERIALIZE_TO_IPC_FN]();
  }
}

/** Either kind of position, sent tagged with its kind. */
export class Position {
  position: LogicalPosition | PhysicalPosition;

  constructor(position: LogicalPosition | PhysicalPosition) {
    this.position = position;
  }

  toLogical(scaleFactor: number): LogicalPosition {
    return this.position instanceof LogicalPosition ? this.position : this.position.toLogical(scaleFactor);
  }

  toPhysical(scaleFactor: number): PhysicalPosition {
    return this.position instanceof PhysicalPosition ? this.position : this.position.toPhysical(scaleFactor);
  }

  [SERIALIZE_TO_IPC_FN](): Tagged<PositionRecord> {
    const record = this.position[SERIALIZE_TO_IPC_FN]();
    return this.position.type === 'Logical' ? { Logical: record } : { Physical: record };
  }

  toJSON(): Tagged<PositionRecord> {
    return this[SERIALIZE_TO_IPC_FN]();
  }
}
