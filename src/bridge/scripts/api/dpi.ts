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

type Kind = 'Logical' | 'Physical';
type Tagged<T> = { Logical: T } | { Physical: T };
type PairArguments<R> = [number, number] | [R | Tagged<R>];

function untagged<T extends object>(value: T | Tagged<T>): T {
  if ('Logical' in value) return value.Logical;
  if ('Physical' in value) return value.Physical;
  return value;
}

function sizeFrom(args: PairArguments<SizeRecord>): SizeRecord {
  if (args.length === 2) return { width: args[0], height: args[1] };
  const { width, height } = untagged(args[0]);
  return { width, height };
}

function positionFrom(args: PairArguments<PositionRecord>): PositionRecord {
  if (args.length === 2) return { x: args[0], y: args[1] };
  const { x, y } = untagged(args[0]);
  return { x, y };
}

/** A size in one kind of pixel; the kind's class adds the conversion to the other. */
abstract class SizeIn<K extends Kind> {
  readonly type: K;
  width: number;
  height: number;

  protected constructor(type: K, args: PairArguments<SizeRecord>) {
    this.type = type;
    ({ width: this.width, height: this.height } = sizeFrom(args));
  }

  [SERIALIZE_TO_IPC_FN](): SizeRecord {
    return { width: this.width, height: this.height };
  }

  toJSON(): SizeRecord {
    return this[SERIALIZE_TO_IPC_FN]();
  }
}

/** A position in one kind of pixel; the kind's class adds the conversion to the other. */
abstract class PositionIn<K extends Kind> {
  readonly type: K;
  x: number;
  y: number;

  protected constructor(type: K, args: PairArguments<PositionRecord>) {
    this.type = type;
    ({ x: this.x, y: this.y } = positionFrom(args));
  }

  [SERIALIZE_TO_IPC_FN](): PositionRecord {
    return { x: this.x, y: this.y };
  }

  toJSON(): PositionRecord {
    return this[SERIALIZE_TO_IPC_FN]();
  }
}

export class LogicalSize extends SizeIn<'Logical'> {
  constructor(width: number, height: number);
  constructor(object: SizeRecord | Tagged<SizeRecord>);
  constructor(...args: PairArguments<SizeRecord>) {
    super('Logical', args);
  }

  toPhysical(scaleFactor: number): PhysicalSize {
    return new PhysicalSize(this.width * scaleFactor, this.height * scaleFactor);
  }
}

export class PhysicalSize extends SizeIn<'Physical'> {
  constructor(width: number, height: number);
  constructor(object: SizeRecord | Tagged<SizeRecord>);
  constructor(...args: PairArguments<SizeRecord>) {
    super('Physical', args);
  }

  toLogical(scaleFactor: number): LogicalSize {
    return new LogicalSize(this.width / scaleFactor, this.height / scaleFactor);
  }
}

export class LogicalPosition extends PositionIn<'Logical'> {
  constructor(x: number, y: number);
  constructor(object: PositionRecord | Tagged<PositionRecord>);
  constructor(...args: PairArguments<PositionRecord>) {
    super('Logical', args);
  }

  toPhysical(scaleFactor: number): PhysicalPosition {
    return new PhysicalPosition(this.x * scaleFactor, this.y * scaleFactor);
  }
}

export class PhysicalPosition extends PositionIn<'Physical'> {
  constructor(x: number, y: number);
  constructor(object: PositionRecord | Tagged<PositionRecord>);
  constructor(...args: PairArguments<PositionRecord>) {
    super('Physical', args);
  }

  toLogical(scaleFactor: number): LogicalPosition {
    return new LogicalPosition(this.x / scaleFactor, this.y / scaleFactor);
  }
}

/** The wire form of either kind: its record under its kind's name. */
function taggedRecord<R>(value: { type: Kind; [SERIALIZE_TO_IPC_FN](): R }): Tagged<R> {
  const record = value[SERIALIZE_TO_IPC_FN]();
  return value.type === 'Logical' ? { Logical: record } : { Physical: record };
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
    return taggedRecord(this.size);
  }

  toJSON(): Tagged<SizeRecord> {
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
    return taggedRecord(this.position);
  }

  toJSON(): Tagged<PositionRecord> {
    return this[SERIALIZE_TO_IPC_FN]();
  }
}
